// vlApplication.cpp — launch, background and foreground of the game.
#include "vlApplication.h"

#include "eng/FrameDriver.h"
#include "eng/Log.h"
#include "eng/Node.h"

extern "C" void engineEntry() {
    eng::logWithTag("main", "engineEntry: creating the application");
    new vlApplication();
}

bool vlApplication::applicationDidFinishLaunching() {
    auto& driver = eng::FrameDriver::instance();
    if (!driver.hasView()) driver.createView("My Game");
    driver.setDisplayStats(false);
    driver.setAnimationInterval(1.0 / 60);
    driver.runWithScene(eng::Scene::create());
    return true;
}

void vlApplication::applicationDidEnterBackground() { eng::FrameDriver::instance().stopAnimation(); }

void vlApplication::applicationWillEnterForeground() { eng::FrameDriver::instance().startAnimation(); }
