// vlPauseView.h — the pause dialog over a paused battle: resume, restart, back to the menu,
// and the sound switch.
//
// Built from "pauseUI.plist" and pushed by the HUD, which has frozen the battle's step.
// Resume ("close", or Esc) lets the battle go on; restart ends the battle (its points are
// saved) and starts a fresh one without the tutorial; menu ends it and shows the main menu
// with the battle's points as the result. The dialog takes every touch. Depends on
// ui/vlView.h (the battle, the main menu and vlSoundSwitch in the .cpp).
#pragma once

#include "ui/vlView.h"

class vlButtonInterface;
class vlGameSceneBly;
class vlScaleButton;

/// The pause dialog.
class vlPauseView : public vlView {
public:
    /// The dialog built from "pauseUI.plist", autoreleased; null when it cannot be built.
    static vlPauseView* create();

    using vlView::init;
    /// The view, its four signals and their keys (Esc resumes, M switches the sound), the
    /// sound button showing the saved switch.
    bool init(const eng::ValueDict& dict) override;
    /// Logs the view to analytics ("pause").
    void viewWillAppear() override;
    /// The buttons get the touch; the answer is always true, so nothing behind reacts.
    bool touchBegan(const eng::Vec2& point, int id) override;

    /// The paused battle; not owned.
    void setGameScene(vlGameSceneBly* scene) { gameScene = scene; }

    /// "close": takes the dialog away and lets the battle go on.
    void playBtnSelector(vlButtonInterface* button);
    /// Ends the battle and starts a new one at once (no tutorial, no play counted).
    void restartBtnSelector(vlButtonInterface* button);
    /// Ends the battle and shows the main menu with its points as the result.
    void menuBtnSelector(vlButtonInterface* button);
    /// Flips the saved sound switch, at once.
    void soundBtnSelector(vlButtonInterface* button);

    vlGameSceneBly* gameScene = nullptr;
    /// The button tagged "soundBtn"; null when the description lacks it. Not owned.
    vlScaleButton* soundButton = nullptr;

protected:
    vlPauseView() = default;

private:
    /// The battle, or null (logged with what `action` could not do).
    vlGameSceneBly* battle(const char* action) const;
    /// Takes the dialog away.
    void close();
};
