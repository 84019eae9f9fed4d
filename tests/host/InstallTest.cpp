// `cmake --install` into a temporary prefix: the program, its content, the desktop entry and
// the 256-pixel icon are where the desktop looks for them, and the installed program finds
// its content by itself and runs headless.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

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
    EXPECT_EQ(log.find("not found"), std::string::npos) << log;
}

}  // namespace
