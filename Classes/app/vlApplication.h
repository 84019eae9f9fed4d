// vlApplication.h — the game's application object (the engine notifies it of launch,
// background and foreground).
#pragma once

#include "eng/Application.h"

class vlApplication : public eng::Application {
public:
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};
