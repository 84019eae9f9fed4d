// The web addresses come from the build's configuration (cmake/Links.cmake): a build
// configured with a site of its own compiles that site's pages, and the game's page as the
// link of shared posts, into the game; an address that is not a plain http(s) one stops the
// configuration. And the game's texts carry the configured page, not a copy of it.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "RunProgram.h"
#include "services/vlLocalize.h"
#include "services/vlStudioLinks.h"

using hosttest::readFile;
using hosttest::runProgram;

namespace {

// Configures the project into `dir` with the Makefile generator and `options`.
hosttest::ProgramResult configure(const std::string& dir, const std::vector<std::string>& options) {
    std::vector<std::string> args = {
        "-S", SL_SOURCE_DIR, "-B", dir, "-G", "Unix Makefiles", "-DCMAKE_BUILD_TYPE=Release"};
    args.insert(args.end(), options.begin(), options.end());
    return runProgram(SL_CMAKE_COMMAND, args);
}

// Compiles one object file of the game in a configured build and returns its bytes.
std::string compiledObject(const std::string& dir, const std::string& object) {
    // The directory's Makefile builds a single object file without its target's dependencies.
    hosttest::ProgramResult make = runProgram("/usr/bin/make", {"-C", dir + "/Classes", object + ".o"});
    EXPECT_EQ(make.status, 0) << make.out << make.err;
    const std::string folder = object.substr(0, object.find('/'));
    return readFile(dir + "/Classes/CMakeFiles/sl_" + folder + "_objects.dir/" + object + ".o");
}

TEST(LinksConfig, ABuildsOwnSiteIsWhatTheGameOpensAndShares) {
    sltest::TempDir build("sl-links-build");
    hosttest::ProgramResult configured = configure(
        build.path(), {"-DSL_STUDIO_SITE=https://studio.test/lights", "-DSL_TW_SHARE=https://x.test/post"});
    ASSERT_EQ(configured.status, 0) << configured.out << configured.err;

    const std::string links = compiledObject(build.path(), "services/vlStudioLinks.cpp");
    for (const char* address :
         {"https://studio.test/lights/vk", "https://studio.test/lights/tw", "https://studio.test/lights/fb",
          "https://studio.test/lights/more-games", "https://x.test/post", "https://vk.com/share.php"}) {
        EXPECT_NE(links.find(address), std::string::npos) << address;
    }
    // The game's page: the link of shared posts.
    EXPECT_NE(links.find(std::string("https://studio.test/lights") + '\0'), std::string::npos);
    EXPECT_EQ(links.find("example.com"), std::string::npos) << "no placeholder left";
}

TEST(LinksConfig, AnAddressThatIsNotAPlainWebAddressStopsTheConfiguration) {
    for (const char* bad : {"javascript:alert(1)", "https://a.test/\"quoted\"", "https://a.test/x y",
                            "file:///etc/passwd", "https://"}) {
        sltest::TempDir build("sl-links-bad");
        hosttest::ProgramResult configured = configure(build.path(), {std::string("-DSL_VK_PAGE=") + bad});
        EXPECT_NE(configured.status, 0) << bad;
        EXPECT_NE(configured.err.find("SL_VK_PAGE is not a plain http or https address"), std::string::npos)
            << bad << ": " << configured.err;
    }
}

TEST(LinksConfig, NoWebAddressIsWrittenAnywhereElse) {
    // The game's code, the hosts and the content: every address they open or share is one of
    // the configuration's (a property list's document type line names its DTD, not a page).
    namespace fs = std::filesystem;
    const std::regex address(R"(https?://[A-Za-z0-9])");
    std::vector<std::string> found;
    for (const char* folder : {"Classes", "host", "content/data", "content/Assets"}) {
        for (const auto& entry : fs::recursive_directory_iterator(fs::path(SL_SOURCE_DIR) / folder)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h" && ext != ".plist" &&
                                             ext != ".html" && ext != ".js" && ext != ".webmanifest"))
                continue;
            std::istringstream lines(readFile(entry.path().string()));
            int n = 0;
            for (std::string line; std::getline(lines, line);) {
                ++n;
                if (line.find("<!DOCTYPE") == std::string::npos && std::regex_search(line, address))
                    found.push_back(entry.path().string() + ":" + std::to_string(n) + ": " + line);
            }
        }
    }
    EXPECT_EQ(found, std::vector<std::string>{});
}

TEST(LinksConfig, TheSharedLinkIsTheConfiguredGamePage) {
    eng::FileSystem::instance().setContentRoot(SL_CONTENT_DIR);
    for (const char* folder : {"data", "data/menus"}) eng::FileSystem::instance().addSearchPath(folder);
    vlLocalize& texts = vlLocalize::instance();
    EXPECT_EQ(texts.getStr("pageLink"), vlStudioLinks::gamePage);
    // In every language, and after the player chose another.
    for (const std::string& code : texts.getLanguages()) {
        texts.useLanguage(code);
        EXPECT_EQ(texts.getStr("pageLink"), vlStudioLinks::gamePage) << code;
    }
    texts.useLanguage("");
}

}  // namespace
