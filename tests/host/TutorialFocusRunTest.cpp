// The program under a real X display (xvfb-run), played with xdotool as a new player would:
// Play, the window loses the focus over the tutorial, Menu in the pause dialog that opens,
// Play again and the tutorial dismissed. The next battle is the player's: a click in the sky
// reaches it (an overlay of the battle left behind would take it, unseen) and Esc pauses it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "EngineTest.h"
#include "PlayKit.h"
#include "RunProgram.h"
#include "screens/vlMainMenuView.h"
#include "screens/vlPauseView.h"

namespace {

bool onPath(const std::string& program) {
    return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

size_t occurrences(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// The game headless, to read where the menu and the pause dialog put their buttons.
using TutorialFocusRun = playkit::PlayTest;

TEST_F(TutorialFocusRun, AfterLeavingTheTutorialsBattleTheNextBattleIsThePlayers) {
    ASSERT_TRUE(onPath("xvfb-run") && onPath("xdotool")) << "scripts/install-deps installs xvfb and xdotool";
    ASSERT_EQ(driver().getWinSize(), eng::Size(768, 1024));
    // A window of the game's own shape at one pixel per point: y from the top.
    auto click = [](eng::Vec2 p) {
        return "click " + std::to_string(std::lround(p.x)) + " " + std::to_string(std::lround(1024 - p.y)) + "\n";
    };
    vlMainMenuView* menu = show(vlMainMenuView::create());
    const eng::Vec2 play = centreOf("startBtn");
    controller()->pullView(menu);
    show(vlPauseView::create());
    const eng::Vec2 leave = centreOf("menuBtn");
    // After the tutorial, a click in the sky (to aim) and Esc.
    const std::string steps = click(play) + "wait 1\nblur\nwait 1\nfocus\n" + click(leave) + "wait 1\n" +
                              click(play) + "wait 1\n" + click(eng::Vec2(384, 300)) + "wait 1\n" +
                              click(eng::Vec2(200, 700)) + "wait 1\nkey Escape\nwait 1\n";

    sltest::TempDir dir("sl-tutorial-focus");
    const std::vector<std::string> args = {"-a", "-s", "-screen 0 1280x1100x24",
                                           SL_SOURCE_DIR "/tests/host/data/play-in-window.sh", steps,
                                           SL_SEARCHLIGHT_EXE, "--content", SL_CONTENT_DIR, "--save-dir",
                                           dir.file("saves"), "--analytics-log", dir.file("analytics.log"),
                                           "--size", "768x1024", "--frames", "1500"};
    const hosttest::ProgramResult run = hosttest::runProgram(
        "/usr/bin/xvfb-run", args, {"SDL_VIDEODRIVER=", "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0"});
    ASSERT_EQ(run.status, 0) << run.err << run.out;
    const std::string analytics = hosttest::readFile(dir.file("analytics.log"));
    EXPECT_EQ(occurrences(analytics, "logViewShowed\tmainView"), 2u) << "at launch and once after Menu: " << analytics;
    EXPECT_EQ(occurrences(analytics, "logViewShowed\tpause"), 2u)
        << "the lost focus over the tutorial, then Esc in the next battle: " << analytics;
    // The HUD: the first battle's, then the next one's, shown again once its tutorial is
    // dismissed. An overlay left behind would take the click in the sky and go, showing the
    // HUD a third time.
    EXPECT_EQ(occurrences(analytics, "logViewShowed\tgame"), 3u) << analytics;
}

}  // namespace
