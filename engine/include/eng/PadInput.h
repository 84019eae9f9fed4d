// PadInput.h — what a gamepad stands for, the same on every platform.
//
// A pad's buttons arrive as the keys they stand for: A as Enter (press the focused button),
// Start as Escape (pause), the d-pad as Tab forward (down, right) and back (up, left). Its left
// stick arrives as the aim keys, pressed the more often the further it leans (none inside its
// dead zone), so the game makes the same touches of it as of the arrows. Depends on
// eng/Keys.h, eng/FrameDriver.h (delivery).
#pragma once

#include "eng/Keys.h"

namespace eng {

class FrameDriver;

/// The buttons of a standard pad the game gives a meaning.
enum class PadButton { A, Start, DpadUp, DpadDown, DpadLeft, DpadRight, Other };

/// The key `button` stands for (Other for Other).
Key keyForPadButton(PadButton button);

/// A stick's lean, once a frame, as aim key presses.
class StickPresses {
public:
    /// A lean of less than this (of the full travel) counts as upright.
    static constexpr float kDeadZone = 0.25f;
    /// Presses a frame at full lean (one every other frame).
    static constexpr float kPressesPerFrame = 0.5f;

    /// One frame of a lean `x` (-1 left .. 1 right) and `y` (-1 up .. 1 down): delivers the
    /// aim key of each axis whose presses owed have come to a whole one.
    void step(float x, float y, FrameDriver& driver);

private:
    float owedX_ = 0, owedY_ = 0;
};

}  // namespace eng
