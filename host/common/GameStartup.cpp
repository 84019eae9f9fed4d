// GameStartup.cpp — the hosts' one start-up path.
#include "GameStartup.h"

#include "FullscreenKey.h"
#include "GameConfig.h"
#include "ProgressNotice.h"
#include "ServiceSet.h"
#include "eng/Application.h"  // engineEntry, Application::instance
#include "eng/EngineConfig.h"
#include "eng/FileSystem.h"
#include "eng/FrameDriver.h"
#include "eng/HostCalls.h"
#include "eng/KeyValueStore.h"
#include "services/vlSearchPaths.h"

namespace host {

// Carries a host through starting, running and ending the game, mostly by handing each step to the
// engine's singletons. openWindow() leaves a plain pointer to the platform that offerServices()
// later dereferences, so the window has to come first. launch() keeps the application object for
// terminate(), and a failing step leaves its reason in failure_.
GameStartup::GameStartup(std::string detailsPlace) : detailsPlace_(std::move(detailsPlace)) {
    eng::setEngineConfig(gameConfig());
}

void GameStartup::useFolders(const std::string& contentRoot, const std::string& saveDir) {
    announceUnkeptProgress();
    eng::FileSystem::instance().setContentRoot(contentRoot);
    vlSearchPaths::add();  // before anything reads a file (the first frame's pictures, decoded ahead)
    eng::KeyValueStore::setSaveDirectory(saveDir);
}

bool GameStartup::openWindow(std::unique_ptr<eng::Platform> platform, const eng::WindowConfig& config) {
    failure_.clear();
    // failure_ stays empty here, which the host must accept as a failure without a reason.
    if (!platform) return false;  // the backend said why when it could not start
    eng::FrameDriver& driver = eng::FrameDriver::instance();
    // The pointer is taken before the move hands ownership to the driver; afterwards `platform` is
    // null.
    window_ = platform.get();
    driver.setPlatform(std::move(platform));
    if (window_->createWindow(config)) return true;
    failure_ = window_->windowFailure();
    return false;
}

void GameStartup::offerServices(ServiceSet& services) {
    services_ = &services;
    services.registerWith(eng::HostCalls::instance());
    // After the game's key listeners, which are registered at the launch.
    fullscreenKey_ = makeFullscreenKey(*window_);
    eng::FrameDriver::instance().getKeyDispatch().addListener(fullscreenKey_.get(), kFullscreenKeyPriority);
}

bool GameStartup::launch() {
    engineEntry();
    app_ = eng::Application::instance();
    // Checked before the first call on it, so a missing application and a refused launch get
    // different reasons.
    if (!app_) {
        failure_ = "the game created no application object";
        return false;
    }
    if (!app_->applicationDidFinishLaunching()) {
        failure_ = "the game failed to launch (see " + detailsPlace_ + ")";
        return false;
    }
    return true;
}

bool GameStartup::runFrame(const std::function<void()>& beforeGame) {
    // Null until offerServices() has run, so frames can also run without services.
    if (services_) services_->frame();
    if (beforeGame) beforeGame();
    return eng::FrameDriver::instance().runFrame();
}

void GameStartup::terminate() {
    // Without an application object there is nothing to tell, so this does nothing.
    if (app_) app_->applicationWillTerminate();
}

void GameStartup::shutDown() { eng::FrameDriver::instance().shutDown(); }

}  // namespace host
