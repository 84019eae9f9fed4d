// vlGameView.h — the HUD of a running battle: its points and the pause button.
//
// Built from "gameUI.plist" and pushed by the battle when a battle starts; the battle pulls
// it at the reset, and what lay below stays hidden then (the next screen comes in its
// place). It takes only the touches on its button, so every other finger aims the
// searchlight. The pause button (or Esc) freezes the battle's step and opens the pause
// dialog; losing the window's focus does the same through pauseBattle. Depends on
// battle/vlBattleHud.h (battle/vlGameSceneBly.h and the pause dialog in the .cpp).
#pragma once

#include "battle/vlBattleHud.h"
#include "eng/Label.h"

class vlButtonInterface;
class vlGameSceneBly;

/// The battle's HUD.
class vlGameView : public vlBattleHud {
public:
    /// The HUD built from "gameUI.plist", autoreleased; null when it cannot be built.
    static vlGameView* create();

    using vlView::init;
    /// Leaves the view below hidden on removal, builds the view, binds "pause" and Esc,
    /// finds the "scores" label.
    bool init(const eng::ValueDict& dict) override;
    /// Logs the view to analytics ("game"), each time it is shown.
    void viewWillAppear() override;
    /// Only a finger on the pause button is taken (the vlView behaviour).
    bool touchBegan(const eng::Vec2& point, int id) override;

    /// The battle the HUD shows and pauses; not owned.
    void setGameScene(vlGameSceneBly* scene) { gameScene = scene; }
    /// Shows `n` points, in decimal.
    void setScores(int n) override;
    /// Freezes the battle's step and opens the pause dialog over it; nothing while the
    /// battle is already paused (a second tap or key before the dialog is in).
    void pauseBattle() override;
    /// The pause button's signal: pauseBattle.
    void pauseBtnSelector(vlButtonInterface* button);

    /// The label tagged "scores"; null when the description lacks it. Not owned.
    eng::Label* scoresLabel = nullptr;
    vlGameSceneBly* gameScene = nullptr;

protected:
    vlGameView() = default;
};
