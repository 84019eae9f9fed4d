// The notice of a page that did not open, with the program under a real X display
// (xvfb-run): a click of the mouse (xdotool) on Settings, then one on the VK link, with an
// opener that fails as one without a browser does; the program says the page did not open
// and shows the notice (the terminal hears the failure: it is a warning).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "EngineTest.h"
#include "PlayKit.h"
#include "RunProgram.h"
#include "eng/FrameFit.h"
#include "screens/vlMainMenuView.h"
#include "screens/vlSettings.h"

namespace {

bool onPath(const std::string& program) {
    return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

// The game headless, to read where the menu and the settings put their buttons.
using NoticeUnderX = playkit::PlayTest;

TEST_F(NoticeUnderX, AClickedLinkWhoseBrowserFailsShowsTheNotice) {
    ASSERT_TRUE(onPath("xvfb-run") && onPath("xdotool")) << "scripts/install-deps installs xvfb and xdotool";
    ASSERT_EQ(driver().getWinSize(), eng::Size(768, 1024));
    show(vlMainMenuView::create());
    const eng::Vec2 settings = centreOf("settingsBtn");
    show(vlSettings::create());
    const eng::Vec2 vk = centreOf("vkBtn");
    const int windowW = 600, windowH = 800;
    const eng::FrameFit fit = eng::FrameFit::of(windowW, windowH, eng::Size(768, 1024));
    auto pixel = [&](const eng::Vec2& p) {
        return std::vector<std::string>{
            std::to_string(int(std::lround(fit.x + p.x * fit.pixelsPerPoint()))),
            std::to_string(int(std::lround(windowH - (fit.y + p.y * fit.pixelsPerPoint()))))};
    };

    sltest::TempDir dir("sl-notice-x");
    auto click = [&](const eng::Vec2& p) {
        const std::vector<std::string> at = pixel(p);
        return "click " + at[0] + " " + at[1] + "\n";
    };
    // Settings, then VK's button in the dialog.
    const std::string steps = click(settings) + "wait 0.5\n" + click(vk);
    std::vector<std::string> args = {"-a", "-s", "-screen 0 1024x1024x24",
                                     SL_SOURCE_DIR "/tests/host/data/play-in-window.sh", steps};
    for (const std::string& a :
         {std::string(SL_SEARCHLIGHT_EXE), std::string("--content"), std::string(SL_CONTENT_DIR),
          std::string("--save-dir"), dir.file("saves"), std::string("--log"), dir.file("run.log"),
          std::string("--size"), std::to_string(windowW) + "x" + std::to_string(windowH),
          std::string("--opener"), std::string("/bin/false"), std::string("--frames"), std::string("330")})
        args.push_back(a);
    const hosttest::ProgramResult run =
        hosttest::runProgram("/usr/bin/xvfb-run", args,
                             {"SDL_VIDEODRIVER=", "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0"});
    ASSERT_EQ(run.status, 0) << run.err << run.out;
    const std::string log = hosttest::readFile(dir.file("run.log"));
    EXPECT_NE(hosttest::readFile(dir.file("saves/analytics.log")).find("logViewShowed\tsettings"),
              std::string::npos)
        << "the click opened the settings";
    EXPECT_NE(log.find("web page opened with /bin/false: https://"), std::string::npos) << log;
    EXPECT_NE(log.find("the opener /bin/false ended without success"), std::string::npos) << log;
    EXPECT_NE(log.find("notice shown: pageNotOpened"), std::string::npos) << log;
    // The terminal says it as well: a page that did not open is a warning.
    EXPECT_NE(run.err.find("the opener /bin/false ended without success"), std::string::npos) << run.err;
}

}  // namespace
