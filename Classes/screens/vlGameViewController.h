// vlGameViewController.h — the game's one controller: the battle at the bottom of its stack
// for the whole run, the main menu over it at launch.
//
// Made at launch as the first controller. It brings the screens the battle pushes (HUD,
// tutorial, result menu; vlGameScreens) and, on a desktop, pauses a running battle when the
// window loses the focus, as the HUD's pause button would; the arrow keys (and W, A, S, D)
// swing the searchlight. Depends on ui/vlViewController.h
// (the battle, the main menu and vlGameScreens in the .cpp).
#pragma once

#include "ui/vlViewController.h"

class vlGameSceneBly;

/// The game screen's controller.
class vlGameViewController : public vlViewController {
public:
    /// The controller with the battle and the main menu pushed, autoreleased.
    static vlGameViewController* create();
    /// Installs the battle's screens, pushes the battle scene and the main menu (each that
    /// cannot be made is logged). Always true.
    bool init() override;
    /// The views' step, then the music: the battle's while a battle runs, the menu's otherwise.
    void update(float dt) override;

    /// Losing the focus during a battle opens the pause dialog (unless pauseOnFocusLoss is off).
    void focusChanged(bool focused) override;
    /// An aim key in a running battle under its HUD swings the light as a short drag of a
    /// finger from the aim point would (the touches go in as a finger's do, so a recording
    /// keeps them); any other key goes to the top view.
    bool keyPressed(eng::Key key) override;

    /// The finger id the aim keys drag with: none a platform hands out while fewer fingers are down.
    static constexpr int kKeyFinger = 24;
    /// How far one press of an aim key drags, as shares of the window's width and height.
    static constexpr float kKeyStepX = 0.02f, kKeyStepY = 0.012f;

    /// The battle scene, or null when it could not be made. Not owned: a view of the stack.
    vlGameSceneBly* getGameScene() const { return gameScene; }

    vlGameSceneBly* gameScene = nullptr;
    /// Whether a battle pauses when the window loses the focus.
    bool pauseOnFocusLoss = true;

protected:
    vlGameViewController() = default;
};
