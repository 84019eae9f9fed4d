// vlBattleViewController.h — the first controller until the game screen's own arrives: the
// battle scene at the bottom of its stack and nothing over it.
//
// So the game starts on the night over the town with its searchlight. The application
// installs it as the first controller when nothing else is plugged into that seam.
// Depends on ui/vlViewController.h (battle/vlGameSceneBly.h in the .cpp).
#pragma once

#include "ui/vlViewController.h"

class vlGameSceneBly;

/// A controller that shows the battle scene.
class vlBattleViewController : public vlViewController {
public:
    /// The controller with the battle scene pushed, autoreleased; null when the scene cannot
    /// be made.
    static vlBattleViewController* create();
    bool init() override;

    /// The battle scene (a view of this controller).
    vlGameSceneBly* getGameScene() const { return gameScene; }

protected:
    vlBattleViewController() = default;

private:
    vlGameSceneBly* gameScene = nullptr;  // not owned: a view of the stack
};
