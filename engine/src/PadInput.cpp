// PadInput.cpp — a pad's buttons as keys, its stick as aim key presses.
#include "eng/PadInput.h"

#include <algorithm>  // clamp
#include <cmath>      // fabs

#include "eng/FrameDriver.h"
#include "eng/InputEvent.h"

namespace eng {

Key keyForPadButton(PadButton button) {
    switch (button) {
        case PadButton::A:
            return Key::Enter;
        case PadButton::Start:
            return Key::Escape;
        case PadButton::DpadDown:
        case PadButton::DpadRight:
            return Key::Tab;
        case PadButton::DpadUp:
        case PadButton::DpadLeft:
            return Key::TabBack;
        case PadButton::Other:
            break;
    }
    return Key::Other;
}

namespace {
// Adds one frame's lean to what is owed and presses the key of its side once a whole press is.
void pressFor(float lean, float& owed, Key negative, Key positive, FrameDriver& driver) {
    if (!(std::fabs(lean) >= StickPresses::kDeadZone)) {  // NaN counts as upright
        owed = 0;
        return;
    }
    owed += std::min(1.0f, std::fabs(lean)) * StickPresses::kPressesPerFrame;
    if (owed < 1) return;
    owed -= 1;
    driver.deliver(InputEvent::press(lean < 0 ? negative : positive));
}
}  // namespace

void StickPresses::step(float x, float y, FrameDriver& driver) {
    pressFor(x, owedX_, Key::Left, Key::Right, driver);
    pressFor(y, owedY_, Key::Up, Key::Down, driver);
}

}  // namespace eng
