// `cmake --install` into a temporary prefix: the program, its content, the desktop entry and
// the 256-pixel icon are where the desktop looks for them, and the installed program finds
// its content by itself and runs headless; the installed program is stripped, the built one
// is left as its build type made it.
#include <gtest/gtest.h>

#include <elf.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "RunProgram.h"

using hosttest::readFile;
using hosttest::runProgram;

namespace {

// Width and height from a PNG's header.
std::pair<int, int> pngSize(const std::string& path) {
    const std::string data = readFile(path);
    if (data.size() < 24 || data.compare(1, 3, "PNG") != 0) return {0, 0};
    auto be32 = [&](size_t at) {
        return (static_cast<unsigned char>(data[at]) << 24) |
               (static_cast<unsigned char>(data[at + 1]) << 16) |
               (static_cast<unsigned char>(data[at + 2]) << 8) | static_cast<unsigned char>(data[at + 3]);
    };
    return {static_cast<int>(be32(16)), static_cast<int>(be32(20))};
}

TEST(Install, APrefixGetsTheProgramContentDesktopEntryAndIcon) {
    sltest::TempDir prefix("sl-install"), saves("sl-install-saves"), logs("sl-install-log");
    hosttest::ProgramResult install =
        runProgram(SL_CMAKE_COMMAND, {"--install", SL_BINARY_DIR, "--prefix", prefix.path()});
    ASSERT_EQ(install.status, 0) << install.out << install.err;

    namespace fs = std::filesystem;
    const std::string program = prefix.file("bin/searchlight");
    const std::string content = prefix.file("share/searchlight/content");
    EXPECT_TRUE(fs::exists(program));
    for (const char* file :
         {"data/localization.plist", "data/menus/leaderboardUI.plist", "Assets/STENCIL.ttf",
          "Assets/GUI/atlas_interface.png", "Assets/GUI/atlases.plist", "Assets/Sounds/click.mp3"}) {
        EXPECT_TRUE(fs::exists(content + "/" + file)) << file;
    }
    const std::string entry = readFile(prefix.file("share/applications/searchlight.desktop"));
    for (const char* line : {"[Desktop Entry]\n", "\nType=Application\n", "\nName=Searchlight\n",
                             "\nIcon=searchlight\n", "\nCategories=Game;ArcadeGame;\n"}) {
        EXPECT_NE(entry.find(line), std::string::npos) << line;
    }
    // The program by its full path: a desktop session's PATH need not hold the prefix.
    EXPECT_NE(entry.find("\nExec=\"" + program + "\"\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nTryExec=" + program + "\n"), std::string::npos) << entry;
    EXPECT_EQ(pngSize(prefix.file("share/icons/hicolor/256x256/apps/searchlight.png")),
              std::make_pair(256, 256));

    // The installed program's content is its own, not the source tree's.
    hosttest::ProgramResult help = runProgram(program, {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--content DIR       folder of the game's content (default: " + content + ")"),
              std::string::npos)
        << help.out;
    hosttest::ProgramResult run = runProgram(
        program, {"--headless", "--frames", "30", "--save-dir", saves.path(), "--log", logs.file("log")});
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string log = readFile(logs.file("log"));
    EXPECT_NE(log.find("ran 30 frames"), std::string::npos) << log;
    // Stripped, it still finds the game's callbacks by name in itself.
    EXPECT_NE(log.find("social callbacks: 17 of 17 found"), std::string::npos) << log;
    EXPECT_EQ(log.find("not found"), std::string::npos) << log;
}

// The names of an ELF file's sections (empty when it is not a 64-bit ELF file).
std::vector<std::string> sectionNames(const std::string& path) {
    const std::string elf = readFile(path);
    std::vector<std::string> names;
    if (elf.size() < sizeof(Elf64_Ehdr) || elf.compare(0, 4, ELFMAG) != 0 || elf[EI_CLASS] != ELFCLASS64)
        return names;
    Elf64_Ehdr header;
    std::memcpy(&header, elf.data(), sizeof header);
    auto section = [&](size_t i) {
        Elf64_Shdr s{};
        const size_t at = header.e_shoff + i * sizeof(Elf64_Shdr);
        if (at + sizeof s <= elf.size()) std::memcpy(&s, elf.data() + at, sizeof s);
        return s;
    };
    const Elf64_Shdr strings = section(header.e_shstrndx);
    for (size_t i = 0; i < header.e_shnum; ++i) {
        const size_t at = strings.sh_offset + section(i).sh_name;
        if (at < elf.size()) names.emplace_back(elf.c_str() + at);
    }
    return names;
}

bool has(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

TEST(Install, TheInstalledProgramIsStrippedAndTheBuiltOneKeepsItsDebugInformation) {
    sltest::TempDir prefix("sl-install-strip");
    hosttest::ProgramResult install =
        runProgram(SL_CMAKE_COMMAND, {"--install", SL_BINARY_DIR, "--prefix", prefix.path()});
    ASSERT_EQ(install.status, 0) << install.out << install.err;
    const std::vector<std::string> installed = sectionNames(prefix.file("bin/searchlight"));
    const std::vector<std::string> built = sectionNames(SL_SEARCHLIGHT_EXE);
    ASSERT_FALSE(installed.empty());
    ASSERT_FALSE(built.empty());
    EXPECT_FALSE(has(installed, ".debug_info"));
    EXPECT_FALSE(has(installed, ".symtab"));
    EXPECT_TRUE(has(installed, ".dynsym")) << "the callbacks are found through it";
    // The build keeps what its type gave it (RelWithDebInfo and Debug: debug information).
    if (has(built, ".debug_info")) {
        // Smaller by the debug information (much smaller in a plain build; a sanitizer's
        // instrumented code stays).
        EXPECT_LT(std::filesystem::file_size(prefix.file("bin/searchlight")),
                  std::filesystem::file_size(SL_SEARCHLIGHT_EXE));
    }
    EXPECT_TRUE(has(built, ".symtab")) << "the build's program is not touched";
}

}  // namespace
