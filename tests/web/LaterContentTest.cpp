// The content a page brings after its first frame: its list read (and refused where a line
// is damaged or names a path outside the content folder), the engine told of each file before
// it comes (pictures with their sizes), and the pack unpacked into the content folder.
// Runs in the WebAssembly tests (under Node, whose file system the program's is).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "EngineTest.h"
#include "LaterContent.h"
#include "eng/FileSystem.h"
#include "eng/Texture.h"

namespace {

// Each line holds a path, a start and a length in the pack, then a width and height that are 0 0
// for a file that is no picture. The picture takes bytes 0 to 4 and the sound starts at 5 with 3
// more, so the whole pack is 8 bytes.
const char* const kList =
    "Assets/atlas_battle.png 0 5 1664 1994\n"
    "Assets/Sounds/click.mp3 5 3 0 0\n";

TEST(LaterContent, TheListNamesEachFileItsPlaceInThePackAndAPicturesSize) {
    std::vector<host::LaterFile> files;
    std::string why;
    ASSERT_TRUE(host::parseLaterList(kList, files, why)) << why;
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].path, "Assets/atlas_battle.png");
    EXPECT_EQ(files[0].length, 5u);
    EXPECT_EQ(files[0].width, 1664);
    EXPECT_EQ(files[0].height, 1994);
    EXPECT_EQ(files[1].start, 5u);
    EXPECT_EQ(files[1].width, 0);
}

TEST(LaterContent, ADamagedLineOrAPathOutsideTheContentIsRefused) {
    const struct {
        const char* list;
        const char* why;
    } cases[] = {
        {"Assets/a.png 0 5 10\n", "line 1 is not"},
        {"Assets/a.png 0 5 10 10 extra\n", "line 1 is not"},
        {"Assets/a.png 0 five 10 10\n", "line 1 is not"},
        {"Assets/a.png 0 5 -1 10\n", "line 1 is not"},
        {"\nAssets/../../etc/passwd 0 5 0 0\n", "line 2 names a path outside"},
        {"/etc/passwd 0 5 0 0\n", "line 1 names a path outside"},
        {"Assets//a.png 0 5 0 0\n", "line 1 names a path outside"},
        {"./a.png 0 5 0 0\n", "line 1 names a path outside"},
    };
    for (const auto& c : cases) {
        // Declared inside the loop so that a message left by one case cannot satisfy the next.
        std::vector<host::LaterFile> files;
        std::string why;
        EXPECT_FALSE(host::parseLaterList(c.list, files, why)) << c.list;
        EXPECT_NE(why.find(c.why), std::string::npos) << c.list << ": " << why;
    }
}

TEST(LaterContent, ThePackIsUnpackedIntoTheContentFolderOrRefusedWhenItIsShort) {
    sltest::TempDir dir;
    std::vector<host::LaterFile> files;
    std::string why;
    ASSERT_TRUE(host::parseLaterList(kList, files, why));
    // Eight characters, matching the list: "PNG.." for the picture and "MP3" for the sound.
    const std::string pack = "PNG..MP3";
    // With 7 bytes the picture still fits (0 + 5) but the sound does not (5 + 3 = 8). The picture
    // must be missing too, so the ranges have to be checked before the first file is written.
    EXPECT_FALSE(host::unpackLater(files, reinterpret_cast<const uint8_t*>(pack.data()), 7, dir.path(), why));
    EXPECT_NE(why.find("Assets/Sounds/click.mp3 lies past the pack's end"), std::string::npos) << why;
    EXPECT_FALSE(std::filesystem::exists(dir.file("Assets/atlas_battle.png"))) << "nothing of a short pack";
    ASSERT_TRUE(
        host::unpackLater(files, reinterpret_cast<const uint8_t*>(pack.data()), pack.size(), dir.path(), why))
        << why;
    EXPECT_EQ(std::filesystem::file_size(dir.file("Assets/atlas_battle.png")), 5u);
    EXPECT_EQ(std::filesystem::file_size(dir.file("Assets/Sounds/click.mp3")), 3u);
}

TEST(LaterContent, TheEngineIsToldOfEachFileBeforeItComes) {
    sltest::TempDir dir;
    // The temporary stream closes at the end of this statement, so the list is on disk before
    // awaitLaterContent reads it.
    std::ofstream(dir.file("later.txt")) << kList;
    eng::FileSystem& fs = eng::FileSystem::instance();
    // The file system is one shared instance, so its root is put back at the end for later tests.
    // The checks between are EXPECT, which carry on after a failure; a failed ASSERT would return
    // before the root is restored.
    const std::string root = fs.getContentRoot();
    fs.setContentRoot(dir.path());
    EXPECT_EQ(host::awaitLaterContent(dir.path()), 2u);
    EXPECT_TRUE(fs.isAwaited(dir.file("Assets/atlas_battle.png")));
    EXPECT_TRUE(fs.isAwaited(dir.file("Assets/Sounds/click.mp3")));
    EXPECT_TRUE(eng::TextureCache::instance().awaitsImages());
    // The file system and the texture cache keep their waiting states apart, so each is told of
    // the arrival.
    fs.filesArrived();
    eng::TextureCache::instance().imagesArrived();
    EXPECT_FALSE(eng::TextureCache::instance().awaitsImages());
    fs.setContentRoot(root);

    sltest::TempDir empty;
    EXPECT_EQ(host::awaitLaterContent(empty.path()), 0u) << "no list: everything came with the page";
}

}  // namespace
