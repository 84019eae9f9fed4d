// vlBattleHud.h — what the battle and the game screen need of the HUD over a running battle.
//
// The screens above the battle make the HUD (vlBattleScreens::createHud); the battle holds it
// from its start to its reset and shows every point it credits on it, and the game screen
// pauses the battle through it when the window loses the focus, as the HUD's own pause button
// would. Header-only; depends on ui/vlView.h.
#pragma once

#include "ui/vlView.h"

/// The HUD of a running battle.
class vlBattleHud : public vlView {
public:
    /// Shows `n` points.
    virtual void setScores(int n) = 0;
    /// Freezes the battle's step and opens the pause dialog, as the pause button does.
    virtual void pauseBattle() = 0;

protected:
    vlBattleHud() = default;
};
