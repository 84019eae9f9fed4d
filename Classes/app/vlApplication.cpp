// vlApplication.cpp — entry hook, launch, background and foreground of the game.
#include "app/vlApplication.h"

#include "app/vlAppConnector.h"
#include "app/vlHostConnector.h"
#include "app/vlWindow.h"
#include "battle/vlGameSceneBly.h"
#include "eng/Audio.h"
#include "eng/FrameDriver.h"
#include "eng/Log.h"
#include "framework/vlEventManager.h"
#include "screens/vlGameViewController.h"
#include "ui/vlViewController.h"

// Starts the game and ties the engine's life-cycle calls to the window, the music and the services
// connector. One static block of settings is written by the setters and read back at launch and
// later. The first-controller factory is read once, while launching, so it has to be set before
// then. The connector is looked up again at each notification, so a change made later still takes
// effect.
extern "C" void engineEntry() {
    eng::logWithTag("main", "engineEntry: creating the application");
    // The game starts on its game screen (the battle under the main menu), unless something
    // else was plugged in first.
    if (!vlApplication::firstControllerFactory())
        vlApplication::setFirstControllerFactory([]() -> vlViewController* {
            vlGameViewController* game = vlGameViewController::create();
            // Read when launch runs the factory, not when the factory is installed, so a value set
            // between the two still counts.
            if (game) game->pauseOnFocusLoss = vlApplication::pauseOnFocusLoss();
            return game;
        });
    new vlApplication();  // kept by the engine until exit
}

vlApplication::Seams& vlApplication::seams() {
    // Built on first use, so a setter may be called even before this hook runs.
    static Seams s;
    return s;
}

void vlApplication::setFirstControllerFactory(ControllerFactory factory) {
    seams().firstController = std::move(factory);
}

const vlApplication::ControllerFactory& vlApplication::firstControllerFactory() {
    return seams().firstController;
}

void vlApplication::setPauseOnFocusLoss(bool on) { seams().pauseOnFocusLoss = on; }

bool vlApplication::pauseOnFocusLoss() { return seams().pauseOnFocusLoss; }

void vlApplication::setConnector(vlAppConnector* c) { seams().connector = c; }

// Setting null goes back to the host connector. One that is set is used through a bare pointer and
// must outlive its use here.
vlAppConnector& vlApplication::connector() {
    static vlHostConnector host;
    return seams().connector ? *seams().connector : host;
}

bool vlApplication::applicationDidFinishLaunching() {
    auto& driver = eng::FrameDriver::instance();
    // A view the host has already made is kept.
    if (!driver.hasView()) driver.createView("My Game");
    driver.setDisplayStats(false);
    driver.setAnimationInterval(1.0 / 60);
    vlWindow& window = vlWindow::instance();
    driver.runWithScene(window.getScene());
    // Making the window has already registered its listeners; this call removes them before adding
    // them again, so no touch arrives twice.
    window.listenToTouches();

    const ControllerFactory& factory = seams().firstController;
    vlViewController* first = factory ? factory() : vlViewController::create();
    if (first)
        window.pushViewController(first);
    else
        eng::log("vlApplication: no first controller to push");

    connector().didFinishLaunching();
    connector().authenticateLocalUser();
    return true;
}

void vlApplication::applicationDidEnterBackground() {
    eng::FrameDriver::instance().stopAnimation();
    eng::Audio::instance().pauseMusic(true);  // silent while the player is elsewhere
}

void vlApplication::applicationWillTerminate() {
    // Walks the whole stack, since a battle may lie under another controller. Nothing called in
    // the loop may push or pull controllers, as that would invalidate the iteration.
    for (vlViewController* controller : vlWindow::instance().viewControllers) {
        auto* game = dynamic_cast<vlGameViewController*>(controller);
        if (vlGameSceneBly* battle = game ? game->getGameScene() : nullptr) battle->endForQuit();
    }
}

void vlApplication::applicationWillEnterForeground() {
    eng::FrameDriver::instance().startAnimation();
    eng::Audio::instance().pauseMusic(false);
    vlEventManager::instance()->sendEvent(EventAppActive);
    connector().didBecomeActive();
}
