// main.cpp — the desktop host: command line, platform and window, the host's services, the
// game's launch, the frame loop, and an orderly shutdown.
//
// The host picks the backend (headless, or SDL with a real window), points the engine at
// the content and save folders, registers the services the game's bridge calls, lets the
// game create its Application through engineEntry(), and runs frames until the window
// closes or --frames is reached; before each frame the services deliver what is due.
// Depends on: HostOptions.h, GameConfig.h, DesktopServices.h, InstallLayout.h, FullscreenKey.h,
// app/vlApplication.h, the engine's public headers.
#include <cstdio>      // the one-line messages on stderr / stdout
#include <cstdlib>     // getenv
#include <filesystem>  // the content folder exists
#include <memory>      // unique_ptr
#include <string>
#include <vector>

#include "DesktopServices.h"
#include "FullscreenKey.h"
#include "GameConfig.h"
#include "HostOptions.h"
#include "InstallLayout.h"
#include "app/vlApplication.h"     // the pause on focus loss (--no-auto-pause)
#include "eng/Application.h"       // engineEntry, Application::instance
#include "eng/FileSystem.h"        // content root
#include "eng/FrameDriver.h"       // the frame loop
#include "eng/HeadlessPlatform.h"  // --headless
#include "eng/HostCalls.h"         // where the services are registered
#include "eng/KeyValueStore.h"     // save folder
#include "eng/Log.h"               // --log
#include "eng/Platform.h"          // WindowConfig
#include "eng/SdlPlatform.h"       // the windowed backend

#ifndef SL_CONTENT_DIR
#define SL_CONTENT_DIR "content"
#endif

namespace {

constexpr const char* kNoDisplay =
    "searchlight: no display available \xE2\x80\x94 run with --headless, or set SDL_VIDEODRIVER=offscreen\n";

}  // namespace

int main(int argc, char** argv) {
    // Before anything else: the engine's defaults and the help text name the game.
    eng::setEngineConfig(host::gameConfig());
    std::vector<std::string> args(argv + 1, argv + argc);
    host::ParseResult parsed = host::parseHostOptions(args);
    if (!parsed.ok) {
        std::fprintf(stderr, "searchlight: %s (see searchlight --help)\n", parsed.error.c_str());
        return 2;
    }
    const host::HostOptions& options = parsed.options;
    const std::string contentDefault = host::defaultContentDir(SL_CONTENT_DIR);
    if (options.help) {
        std::fputs(host::hostUsage(contentDefault, eng::KeyValueStore::getSaveDirectory()).c_str(), stdout);
        return 0;
    }

    if (!options.logFile.empty()) eng::setLogFile(options.logFile);
    const std::string content = options.contentDir.empty() ? contentDefault : options.contentDir;
    std::error_code noFolder;
    if (!std::filesystem::is_directory(content, noFolder)) {
        // Without its pictures, texts and descriptions the game would start as a black window.
        std::fprintf(stderr, "searchlight: the content folder %s does not exist (see --content)\n",
                     content.c_str());
        return 1;
    }
    eng::FileSystem::instance().setContentRoot(content);
    eng::KeyValueStore::setSaveDirectory(options.saveDir);  // empty = the user's data folder

    std::unique_ptr<eng::Platform> platform;
    if (options.headless) {
        platform = std::make_unique<eng::HeadlessPlatform>();
    } else {
        // The backend logs why it cannot start; on a terminal the one line below says what
        // to do instead, and the details stay in the --log file.
        eng::setLogToStderr(false);
        platform = eng::createSdlPlatform();
        eng::setLogToStderr(true);
        if (!platform) {
            std::fputs(kNoDisplay, stderr);
            return 1;
        }
    }

    eng::WindowConfig config;  // the title comes from the engine configuration
    config.pixelWidth = options.pixelWidth;
    config.pixelHeight = options.pixelHeight;
    config.pointWidth = options.pointWidth;
    config.pointHeight = options.pointHeight;
    config.fullscreen = options.fullscreen;

    eng::FrameDriver& driver = eng::FrameDriver::instance();
    eng::Platform& window = *platform;
    driver.setPlatform(std::move(platform));
    if (!options.headless) eng::setLogToStderr(false);  // as above: one line, details in --log
    const bool opened = window.createWindow(config);
    eng::setLogToStderr(true);
    if (!opened) {
        // A display is there (the backend started), so the backend's reason is the one to give.
        const std::string why = window.windowFailure();
        if (why.empty())
            std::fputs(kNoDisplay, stderr);
        else
            std::fprintf(stderr, "searchlight: %s\n", why.c_str());
        driver.shutDown();
        return 1;
    }
    if (options.fixedDt > 0) driver.setFixedDeltaTime(options.fixedDt);

    // Before the launch: launching already tells analytics and the leaderboard.
    host::ServicesConfig services;
    services.saveDir = eng::KeyValueStore::getSaveDirectory();
    services.analyticsLog = options.analyticsLog;
    services.opener = host::DesktopServices::chooseOpener(options.opener, std::getenv("SEARCHLIGHT_OPENER"),
                                                          options.headless);
    services.showScreens = !options.headless;
    host::DesktopServices desktop(services);
    desktop.registerWith(eng::HostCalls::instance());

    vlApplication::setPauseOnFocusLoss(!options.noAutoPause);
    // After the game's key listeners, which are registered at the launch.
    eng::RefPtr<eng::KeyListener> fullscreenKey(host::makeFullscreenKey(window));
    driver.getKeyDispatch().addListener(fullscreenKey.get(), host::kFullscreenKeyPriority);

    engineEntry();
    eng::Application* app = eng::Application::instance();
    if (!app) {
        std::fputs("searchlight: the game created no application object\n", stderr);
        driver.shutDown();
        return 1;
    }
    if (!app->applicationDidFinishLaunching()) {
        std::fputs("searchlight: the game failed to launch (see the log)\n", stderr);
        driver.shutDown();
        return 1;
    }

    long long ran = 0;
    while (options.frames == 0 || ran < options.frames) {
        desktop.frame();
        const bool goOn = driver.runFrame();
        ++ran;
        if (!goOn) break;
    }
    eng::logWithTag("main", "ran %lld frames", ran);

    int status = 0;
    if (!options.screenshot.empty() && !window.screenshot(options.screenshot)) {
        std::fprintf(stderr, "searchlight: could not write the screenshot %s\n", options.screenshot.c_str());
        status = 1;
    }
    driver.shutDown();
    return status;
}
