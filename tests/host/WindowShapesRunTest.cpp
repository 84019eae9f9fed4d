// The program in windows of another shape than the game's, as a player starts it: full
// screen and a window of the screen's size give the same picture, the game's rectangle
// between black bars; and under a real X display (xvfb-run), in a window opened landscape or
// resized to it while running, a click of the mouse (xdotool) on the backdrop does nothing
// while one at the Play button's centre starts a battle.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "EngineTest.h"
#include "PlayKit.h"
#include "RunProgram.h"
#include "Screenshot.h"
#include "eng/FrameFit.h"
#include "screens/vlMainMenuView.h"

namespace {

// The GL driver keeps allocations of its own until exit: no leak check in a sanitizer build.
const std::vector<std::string> kOffscreen = {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy",
                                             "ASAN_OPTIONS=detect_leaks=0"};

std::vector<std::string> gameArgs(const sltest::TempDir& dir, std::vector<std::string> more) {
    std::vector<std::string> args = {"--content", SL_CONTENT_DIR, "--save-dir", dir.file("saves"),
                                     "--analytics-log", dir.file("analytics.log")};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// Columns of pixels from the left edge that are black all the way down.
int blackColumns(const sltest::Image& image) {
    for (int x = 0; x < image.width; ++x) {
        for (int y = 0; y < image.height; ++y) {
            const eng::Color4B c = image.at(x, y);
            if (c.r > 8 || c.g > 8 || c.b > 8) return x;
        }
    }
    return image.width;
}

TEST(WindowShapesRun, FullScreenAndAWindowOfTheScreensSizeGiveTheSamePicture) {
    sltest::TempDir full("sl-shapes-full"), sized("sl-shapes-sized");
    const std::vector<std::string> frames = {"--frames", "20", "--fixed-dt", "0.0166667"};
    std::vector<std::string> a = gameArgs(full, frames);
    a.insert(a.end(), {"--fullscreen", "--screenshot", full.file("shot.png")});
    const hosttest::ProgramResult fullRun = hosttest::runProgram(SL_SEARCHLIGHT_EXE, a, kOffscreen);
    ASSERT_EQ(fullRun.status, 0) << fullRun.err;
    const sltest::Image fullShot = sltest::readPng(full.file("shot.png"));
    ASSERT_FALSE(fullShot.empty());
    ASSERT_GT(fullShot.width, fullShot.height) << "the offscreen driver's screen is landscape";

    std::vector<std::string> b = gameArgs(sized, frames);
    b.insert(b.end(), {"--size", std::to_string(fullShot.width) + "x" + std::to_string(fullShot.height),
                       "--screenshot", sized.file("shot.png")});
    const hosttest::ProgramResult sizedRun = hosttest::runProgram(SL_SEARCHLIGHT_EXE, b, kOffscreen);
    ASSERT_EQ(sizedRun.status, 0) << sizedRun.err;
    const sltest::Image sizedShot = sltest::readPng(sized.file("shot.png"));
    ASSERT_EQ(sizedShot.width, fullShot.width);
    ASSERT_EQ(sizedShot.height, fullShot.height);
    EXPECT_TRUE(sizedShot.rgba == fullShot.rgba) << "the same picture";

    // The portrait layout between bars at the sides.
    const eng::FrameFit fit = eng::FrameFit::of(fullShot.width, fullShot.height, eng::Size(768, 1024));
    EXPECT_EQ(blackColumns(fullShot), fit.x) << "the backdrop, then the game";
}

// The game headless, to read where its main menu puts Play.
using WindowShapesUnderX = playkit::PlayTest;

bool onPath(const std::string& program) {
    return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

TEST_F(WindowShapesUnderX, AClickOnTheBarDoesNothingAndOneOnPlayStartsABattle) {
    ASSERT_TRUE(onPath("xvfb-run") && onPath("xdotool")) << "scripts/install-deps installs xvfb and xdotool";
    ASSERT_EQ(driver().getWinSize(), eng::Size(768, 1024));
    show(vlMainMenuView::create());
    const eng::Vec2 play = centreOf("startBtn");  // in points, as laid out for 768 x 1024
    ASSERT_GT(play.x, 0);
    // A landscape window: the game's rectangle between bars at the sides.
    const int windowW = 1024, windowH = 768;
    const eng::FrameFit fit = eng::FrameFit::of(windowW, windowH, eng::Size(768, 1024));
    ASSERT_GT(fit.x, 100);
    const int playX = int(std::lround(fit.x + play.x * fit.pixelsPerPoint()));
    const int playY = int(std::lround(windowH - (fit.y + play.y * fit.pixelsPerPoint())));
    const int barX = fit.x / 2;  // the left bar, at Play's height

    struct Case {
        const char* startSize;  // --size
        const char* resizeTo;   // by xdotool once the window shows; "-" = not resized
    };
    // Opened landscape, and opened in the game's shape, then resized while running.
    for (const Case& c : {Case{"1024x768", "-"}, Case{"768x1024", "1024x768"}}) {
        SCOPED_TRACE(std::string(c.startSize) + " resized to " + c.resizeTo);
        sltest::TempDir dir("sl-shapes-x");
        std::string steps;
        if (std::string(c.resizeTo) != "-") {
            const std::string size = c.resizeTo;
            steps += "resize " + size.substr(0, size.find('x')) + " " + size.substr(size.find('x') + 1) + "\n";
        }
        // A click on the bar, the analytics as they are then, and a click on Play.
        steps += "click " + std::to_string(barX) + " " + std::to_string(playY) + "\nwait 0.5\ncopy " +
                 dir.file("analytics.log") + " " + dir.file("before-play.log") + "\nclick " +
                 std::to_string(playX) + " " + std::to_string(playY) + "\n";
        std::vector<std::string> args = {"-a", "-s", "-screen 0 1280x1024x24",
                                         SL_SOURCE_DIR "/tests/host/data/play-in-window.sh", steps,
                                         SL_SEARCHLIGHT_EXE};
        for (const std::string& a :
             gameArgs(dir, {"--size", c.startSize, "--frames", "300", "--screenshot", dir.file("shot.png")}))
            args.push_back(a);
        const hosttest::ProgramResult run = hosttest::runProgram(
            "/usr/bin/xvfb-run", args, {"SDL_VIDEODRIVER=", "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0"});
        ASSERT_EQ(run.status, 0) << run.err << run.out;
        const std::string before = hosttest::readFile(dir.file("before-play.log"));
        const std::string after = hosttest::readFile(dir.file("analytics.log"));
        EXPECT_NE(before.find("logViewShowed\tmainView"), std::string::npos) << "the menu was shown: " << before;
        EXPECT_EQ(before.find("logViewShowed"), before.rfind("logViewShowed"))
            << "the click on the bar opened nothing: " << before;
        EXPECT_NE(after.find("logViewShowed\tgame"), std::string::npos)
            << "the click on Play started a battle: " << after;
        const sltest::Image shot = sltest::readPng(dir.file("shot.png"));
        ASSERT_EQ(shot.width, windowW);
        ASSERT_EQ(shot.height, windowH);
        EXPECT_EQ(blackColumns(shot), fit.x) << "the window shows the backdrop, then the game";
    }
}

}  // namespace
