// vlGameScreens.h — the screens the battle pushes, made for it: the HUD, the tutorial
// overlay and the main menu with a battle's result.
//
// The battle lives in a folder below the screens and asks for them through vlBattleScreens;
// the game screen's controller installs this one before it makes the battle. Analytics go
// to the bridge, as the default does. Depends on battle/vlBattleScreens.h (the three screens
// in the .cpp).
#pragma once

#include "battle/vlBattleScreens.h"

/// The real screens of the battle.
class vlGameScreens : public vlBattleScreens {
public:
    /// The one set, made on first use.
    static vlGameScreens& instance();

    /// A vlGameView showing `battle`.
    vlBattleHud* createHud(vlGameSceneBly* battle) override;
    /// A vlTutorial.
    vlView* createTutorial() override;
    /// A vlMainMenuView with `score` as its result.
    vlView* createResultMenu(int score) override;
};
