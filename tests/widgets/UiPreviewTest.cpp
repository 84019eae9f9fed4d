// The ui-preview tool run for real (SDL offscreen, Mesa): a small description drawn at two
// window sizes, checked by the pixels of the PNG it writes; and its failures.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

#include "EngineTest.h"
#include "Screenshot.h"

extern char** environ;

namespace {

// Runs ui-preview with `args` (no shell); its exit status, or -1 when it did not run.
int runPreview(const std::vector<std::string>& args) {
    std::vector<std::string> all{UI_PREVIEW_EXE};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, UI_PREVIEW_EXE, nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// "r,g,b" of the pixel under world point (x, y) of a PNG drawn at one pixel per point.
std::string rgbAt(const sltest::Image& shot, float x, float y) {
    const eng::Color4B p = shot.atPoint(x, y);
    return std::to_string(p.r) + "," + std::to_string(p.g) + "," + std::to_string(p.b);
}

const std::string kData = SL_TEST_DATA_DIR;
const std::string kRed = "255,0,0", kBlue = "0,0,255", kBlack = "0,0,0";

TEST(UiPreview, DrawsTheDescriptionWhereItPlacesItsSprites) {
    struct Case {
        int width, height;
        std::string file;  // a bare name found through the content folder, or a path
    };
    const Case cases[] = {{300, 400, "previewUI.plist"}, {640, 960, kData + "/previewUI.plist"}};
    sltest::TempDir dir("sl-ui-preview");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " " + c.file);
        const std::string out = dir.file("preview-" + std::to_string(c.width) + ".png");
        ASSERT_EQ(runPreview({c.file, "--size", std::to_string(c.width) + "x" + std::to_string(c.height),
                              "--screenshot", out, "--content", kData}),
                  0);
        const sltest::Image shot = sltest::readPng(out);
        ASSERT_FALSE(shot.empty()) << "no PNG at " << out;
        EXPECT_EQ(shot.width, c.width);
        EXPECT_EQ(shot.height, c.height);

        // The red square: 40 points wide whatever the window, centred on (60, 60).
        EXPECT_EQ(rgbAt(shot, 60, 60), kRed);
        EXPECT_EQ(rgbAt(shot, 45, 75), kRed);
        EXPECT_EQ(rgbAt(shot, 85, 60), kBlack);
        EXPECT_EQ(rgbAt(shot, 60, 35), kBlack);

        // The blue square: a quarter of the width, centred at three quarters of the window.
        const float w = float(c.width), h = float(c.height);
        EXPECT_EQ(rgbAt(shot, 0.75f * w, 0.75f * h), kBlue);
        EXPECT_EQ(rgbAt(shot, 0.75f * w - 0.1f * w, 0.75f * h + 0.1f * w), kBlue);
        EXPECT_EQ(rgbAt(shot, 0.75f * w - 0.15f * w, 0.75f * h), kBlack);

        // Nothing else is drawn.
        EXPECT_EQ(rgbAt(shot, 0.5f * w, 0.5f * h), kBlack);
        EXPECT_EQ(rgbAt(shot, 60, 0.75f * h), kBlack);
    }
}

TEST(UiPreview, FailsWithoutWritingForAMissingDescriptionOrBadArguments) {
    sltest::TempDir dir("sl-ui-preview");
    const std::string out = dir.file("never.png");
    EXPECT_EQ(runPreview({"noSuchUI.plist", "--size", "300x400", "--screenshot", out, "--content", kData}),
              1);
    EXPECT_EQ(runPreview({"previewUI.plist", "--screenshot", out, "--content", kData}), 2) << "no --size";
    EXPECT_EQ(runPreview({"previewUI.plist", "--size", "300by400", "--screenshot", out}), 2);
    EXPECT_EQ(runPreview({"previewUI.plist", "--size", "0x400", "--screenshot", out}), 2);
    EXPECT_EQ(runPreview({"previewUI.plist", "--size", "300x400"}), 2) << "no --screenshot";
    EXPECT_FALSE(std::filesystem::exists(out));
    EXPECT_EQ(runPreview({"--help"}), 0);
}

}  // namespace
