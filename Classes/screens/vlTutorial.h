// vlTutorial.h — the overlay that shows a new player how to play, until the first touch.
//
// Built from "tutorialUI.plist" and pushed by the battle at the start of a player's first
// battles; the battle spawns nothing until it hears EventTutorialClosed. Any touch anywhere
// dismisses the overlay and is used for nothing else; so do Esc, Enter and Space. The event
// is sent once, however many fingers or keys come before the overlay has left the stack.
// Depends on ui/vlView.h, framework (bus).
#pragma once

#include "ui/vlView.h"

/// The tutorial overlay.
class vlTutorial : public vlView {
public:
    /// The overlay built from "tutorialUI.plist", autoreleased; null when it cannot be built.
    static vlTutorial* create();

    /// Takes the finger: the first one pulls the overlay and sends EventTutorialClosed.
    bool touchBegan(const eng::Vec2& point, int id) override;
    /// Esc, Enter and Space dismiss the overlay as a touch does.
    bool keyPressed(eng::Key key) override;

protected:
    vlTutorial() = default;

private:
    /// Pulls the overlay and sends EventTutorialClosed.
    void dismiss();
};
