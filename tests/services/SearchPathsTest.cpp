// The game's search paths: the folders its bare file names are found in, added by an explicit
// call (a host's, a tool's, a test's) behind whatever is there, each once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eng/FileSystem.h"
#include "services/vlSearchPaths.h"

namespace {

// Leaves the engine's lookup as it found it.
class SearchPaths : public ::testing::Test {
protected:
    void SetUp() override {
        savedRoot = files().getContentRoot();
        savedPaths = files().getSearchPaths();
        files().setContentRoot(SL_CONTENT_DIR);
    }
    void TearDown() override {
        files().clearSearchPaths();
        for (const std::string& path : savedPaths) files().addSearchPath(path);
        files().setContentRoot(savedRoot);
    }
    static eng::FileSystem& files() { return eng::FileSystem::instance(); }
    std::string savedRoot;
    std::vector<std::string> savedPaths;
};

TEST_F(SearchPaths, AddsTheGamesFoldersInLookupOrderOnceBehindWhatIsThere) {
    const std::vector<std::string> game{"Assets/GUI", "Assets/Sounds", "Assets", "data/menus", "data"};
    EXPECT_EQ(vlSearchPaths::folders(), game);

    files().clearSearchPaths();
    files().addSearchPath("fixtures");
    files().addSearchPath("Assets");
    vlSearchPaths::add();
    vlSearchPaths::add();
    EXPECT_EQ(files().getSearchPaths(),
              (std::vector<std::string>{"fixtures", "Assets", "Assets/GUI", "Assets/Sounds", "data/menus", "data"}));
}

TEST_F(SearchPaths, ABareNameOfEachFolderIsFoundOnlyOnceTheyAreAdded) {
    const char* const names[] = {"atlas_dialogs.png", "air_boom_01.mp3", "STENCIL.ttf", "mainUI.plist",
                                 "localization.plist"};
    files().clearSearchPaths();
    for (const char* name : names) EXPECT_TRUE(files().fullPathFor(name).empty()) << name;
    vlSearchPaths::add();
    for (const char* name : names) EXPECT_FALSE(files().fullPathFor(name).empty()) << name;
}

}  // namespace
