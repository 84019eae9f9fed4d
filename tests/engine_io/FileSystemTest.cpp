// Finding content files through the search paths, and reading them.
#include <gtest/gtest.h>
#include <unistd.h>

#include "IoTestSupport.h"
#include "eng/FileSystem.h"

namespace {

/// Works from `folder` while it lives, then returns to where the test was.
class WorkingDirectory {
public:
    // The test `&&` lets chdir run only after getcwd has stored the way back, so `moved_` means
    // both that the folder changed and that it can be undone. A failure is reported with EXPECT,
    // which lets the test go on from the old folder.
    explicit WorkingDirectory(const std::string& folder) {
        if (getcwd(previous_, sizeof previous_) && chdir(folder.c_str()) == 0) moved_ = true;
        EXPECT_TRUE(moved_) << folder;
    }
    // Goes back only if the move was made; otherwise `previous_` may hold no usable path. As a
    // local of the test body this runs before the fixture's `dir` is destroyed, so the process has
    // left the temporary folder by then.
    ~WorkingDirectory() {
        if (moved_) {
            EXPECT_EQ(chdir(previous_), 0);
        }
    }

private:
    char previous_[4096] = {};
    bool moved_ = false;
};

class FileSystemTest : public ::testing::Test {
protected:
    // The files go on disk first, then the root and the paths are set. Several names exist twice
    // with different contents, so both the path found and the text read tell which copy won.
    void SetUp() override {
        dir.write("content/Assets/GUI/button.png", "gui button");
        dir.write("content/Assets/GUI/shared.txt", "from GUI");
        dir.write("content/Assets/shared.txt", "from Assets");
        dir.write("content/Assets/Sounds/click.mp3", "click");
        dir.write("content/data/level_1_1.plist", "level");
        dir.write("content/data/sub/nested.txt", "nested");
        dir.write("content/rootOnly.txt", "root");
        dir.write("content/shadowed.txt", "root copy");
        dir.write("content/data/shadowed.txt", "data copy");
        // A folder with a picture's name: a lookup that asked only whether the path exists would
        // take it for a file.
        std::filesystem::create_directories(dir.file("content/Assets/folder.png"));
        root = dir.file("content");
        fs.setContentRoot(root);
        // The FileSystem is shared by the whole process, so paths left by earlier code have to go
        // before this list is added.
        fs.clearSearchPaths();
        // The order matters: `Assets/GUI` stands before `Assets`, which decides who wins for
        // shared.txt. No folder is made for `data/menus`, so lookups must also step over a search
        // path that isn't on disk.
        for (const char* p : {"Assets/GUI", "Assets/Sounds", "Assets", "data/menus", "data"})
            fs.addSearchPath(p);
    }

    // Declared first, so it notes the old root and paths before SetUp changes them and, since
    // members are destroyed in reverse order, puts them back last.
    iotest::FileSystemScope restore;
    iotest::TempDir dir;
    eng::FileSystem& fs = eng::FileSystem::instance();
    std::string root;
};

// shadowed.txt shows the walk: the two Assets subfolders, `Assets` and `data/menus` don't have it,
// `data` does, and the copy in the root isn't reached. A name with folders, such as
// sub/nested.txt, is joined whole to each path.
TEST_F(FileSystemTest, SearchPathsAreTriedInOrderThenTheRoot) {
    // clang-format off
    struct Case {
        const char* name;
        std::string expected;
    } cases[] = {
        {"button.png", root + "/Assets/GUI/button.png"},
        {"shared.txt", root + "/Assets/GUI/shared.txt"},  // the earlier path wins
        {"click.mp3", root + "/Assets/Sounds/click.mp3"},
        {"level_1_1.plist", root + "/data/level_1_1.plist"},
        {"shadowed.txt", root + "/data/shadowed.txt"},  // the root comes last
        {"rootOnly.txt", root + "/rootOnly.txt"},
        {"sub/nested.txt", root + "/data/sub/nested.txt"},
        {"missing.png", ""},
        {"folder.png", ""},  // a folder is not a file
        {"", ""},
    };
    // clang-format on
    for (const Case& c : cases) EXPECT_EQ(fs.fullPathFor(c.name), c.expected) << c.name;
}

TEST_F(FileSystemTest, ExistingAndAbsolutePathsAreTakenAsTheyAre) {
    std::string absolute = root + "/Assets/shared.txt";
    EXPECT_EQ(fs.fullPathFor(absolute), absolute);
    // An absolute path that leads to no file gives nothing, though `root` itself is valid; it
    // isn't tried again under the search paths.
    EXPECT_EQ(fs.fullPathFor(root + "/Assets/none.txt"), "");
    // The `..` stays in the answer: the path is checked but not normalised, so two spellings of
    // one file give two different strings.
    EXPECT_EQ(fs.fullPathFor(root + "/data/../Assets/shared.txt"), root + "/data/../Assets/shared.txt");

    // A relative path with folders that reaches a file from the working directory only is
    // used as it is.
    WorkingDirectory here(dir.path());
    // Under the root this name would mean content/content/rootOnly.txt, which doesn't exist, so
    // only the working directory can supply it. The answer stays relative and holds only while
    // that directory is current.
    EXPECT_EQ(fs.fullPathFor("content/rootOnly.txt"), "content/rootOnly.txt");
}

// The three stray files lie beside `content`, not in it. Two share a name with a real content file
// and one has no counterpart, which tests both a wrong preference and a wrong fallback.
TEST_F(FileSystemTest, TheWorkingDirectoryNeverStandsInForTheGamesFiles) {
    dir.write("button.png", "a stray file where the game was started");
    dir.write("strayOnly.txt", "stray");
    dir.write("sub/nested.txt", "stray nested");
    WorkingDirectory here(dir.path());
    EXPECT_EQ(fs.fullPathFor("button.png"), root + "/Assets/GUI/button.png");
    EXPECT_EQ(fs.fullPathFor("strayOnly.txt"), "") << "a bare name is not looked for here";
    EXPECT_EQ(fs.fullPathFor("sub/nested.txt"), root + "/data/sub/nested.txt")
        << "the search paths come first";
    // Reading must go through the same lookup as fullPathFor; the stray copy has other text, so
    // opening the bare name directly would show.
    EXPECT_EQ(fs.readText("button.png").value_or(""), "gui button");
}

TEST_F(FileSystemTest, SearchPathsIgnoreDuplicatesAndTrailingSlashes) {
    fs.addSearchPath("Assets/GUI");
    fs.addSearchPath("Assets/GUI/");
    // Neither spelling is added, and the repeated path keeps its first place instead of moving to
    // the end, which would change which file wins.
    EXPECT_EQ(fs.getSearchPaths(),
              (std::vector<std::string>{"Assets/GUI", "Assets/Sounds", "Assets", "data/menus", "data"}));
    // The slash at the end of the root has to be dropped, or the joined path would contain `//`
    // and differ from the expected string.
    fs.setContentRoot(root + "/");
    EXPECT_EQ(fs.fullPathFor("rootOnly.txt"), root + "/rootOnly.txt");
}

TEST_F(FileSystemTest, OrderFollowsTheOrderOfAdding) {
    fs.clearSearchPaths();
    fs.addSearchPath("Assets");
    fs.addSearchPath("Assets/GUI");
    EXPECT_EQ(fs.fullPathFor("shared.txt"), root + "/Assets/shared.txt");
    fs.clearSearchPaths();
    // With no search paths only the root itself is tried, and its subfolders aren't searched:
    // shared.txt lies deeper, rootOnly.txt directly in it.
    EXPECT_EQ(fs.fullPathFor("shared.txt"), "");
    EXPECT_EQ(fs.fullPathFor("rootOnly.txt"), root + "/rootOnly.txt");
}

// Lookups are remembered (the game asks for the same names every frame) until the root or
// the search paths change; a name not found is looked for again each time.
TEST_F(FileSystemTest, AFoundNameIsRememberedUntilTheSearchPathsChange) {
    fs.clearSearchPaths();
    fs.addSearchPath("Assets/GUI");
    fs.addSearchPath("Assets");
    EXPECT_EQ(fs.fullPathFor("late.txt"), "");
    dir.write("content/Assets/late.txt", "written after a first look");
    EXPECT_EQ(fs.fullPathFor("late.txt"), root + "/Assets/late.txt") << "a miss is not remembered";

    const uint64_t before = fs.lookupGeneration();
    // A fresh search would now find this copy first, so getting the `Assets` path on the next line
    // proves that the remembered answer was used.
    dir.write("content/Assets/GUI/late.txt", "now in an earlier folder");
    EXPECT_EQ(fs.fullPathFor("late.txt"), root + "/Assets/late.txt") << "the name found is remembered";
    // `data` has no late.txt, so the new answer can't come from the added folder, only from
    // forgetting the old one.
    fs.addSearchPath("data");
    EXPECT_NE(fs.lookupGeneration(), before);
    EXPECT_EQ(fs.fullPathFor("late.txt"), root + "/Assets/GUI/late.txt") << "new paths: looked up again";
    fs.setContentRoot(root);
    EXPECT_EQ(fs.fullPathFor("late.txt"), root + "/Assets/GUI/late.txt");
    fs.clearSearchPaths();
    EXPECT_EQ(fs.fullPathFor("late.txt"), "");
}

TEST_F(FileSystemTest, ReadsTextAndBytesExactly) {
    // The length is given because building from the literal alone would stop at the zero byte.
    // `\r\n` would reveal newline translation, and 0xff a byte changed by sign or encoding.
    std::string withZeros("a\0b\r\n\xff", 6);
    dir.write("content/data/bytes.bin", withZeros);
    dir.write("content/data/empty.txt", "");

    auto text = fs.readText("bytes.bin");
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(*text, withZeros);
    auto bytes = fs.readBinary(root + "/data/bytes.bin");
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(*bytes, (std::vector<uint8_t>{'a', 0, 'b', '\r', '\n', 0xff}));

    auto empty = fs.readText("empty.txt");
    // An empty file is a successful read: the optional holds an empty string, which callers can
    // tell from the nothing of a missing file.
    ASSERT_TRUE(empty.has_value());
    EXPECT_EQ(*empty, "");

    // 307200 bytes with a single `Z` inside: among equal letters a lost, repeated or shifted block
    // could keep the look of the text, but not both its length and the marker's place.
    std::string large(300 * 1024, 'q');
    large[123457] = 'Z';
    dir.write("content/data/large.txt", large);
    EXPECT_EQ(fs.readText("large.txt").value_or(""), large);
}

TEST_F(FileSystemTest, MissingOrUnreadableFilesGiveNothing) {
    EXPECT_FALSE(fs.readText("missing.txt").has_value());
    EXPECT_FALSE(fs.readBinary("missing.txt").has_value());
    // The folder exists, and opening it as a stream might even succeed on some platforms, so it
    // must be refused as not being a file.
    EXPECT_FALSE(fs.readText("folder.png").has_value());
    EXPECT_FALSE(fs.readText("").has_value());
    EXPECT_TRUE(fs.isFileExist(root + "/rootOnly.txt"));
    EXPECT_FALSE(fs.isFileExist(root + "/Assets/folder.png"));
    EXPECT_FALSE(fs.isFileExist(""));
}

}  // namespace
