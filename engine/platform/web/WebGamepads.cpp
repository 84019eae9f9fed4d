// WebGamepads.cpp — the browser's pads, sampled once a frame.
#include "web/WebGamepads.h"

#include <emscripten/html5.h>

#include "eng/FrameDriver.h"
#include "eng/InputEvent.h"

namespace eng {

namespace {
// The standard layout's buttons the game gives a meaning, by index.
PadButton padButton(int index) {
    switch (index) {
        case 0:
            return PadButton::A;
        case 9:
            return PadButton::Start;
        case 12:
            return PadButton::DpadUp;
        case 13:
            return PadButton::DpadDown;
        case 14:
            return PadButton::DpadLeft;
        case 15:
            return PadButton::DpadRight;
        default:
            return PadButton::Other;
    }
}
}  // namespace

void WebGamepads::step(FrameDriver& driver) {
    if (unsupported_) return;
    // The count and states read below come from this snapshot, so it has to be taken first in
    // every step.
    if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) {
        unsupported_ = true;  // a browser without the Gamepad API
        return;
    }
    const int count = emscripten_get_num_gamepads();
    for (int i = 0; i < count; ++i) {
        EmscriptenGamepadEvent state;
        if (emscripten_get_gamepad_status(i, &state) != EMSCRIPTEN_RESULT_SUCCESS || !state.connected) {
            // Forgetting the pad drops its held bits, so a button already down when a pad returns
            // at this index counts as a new press.
            pads_.erase(i);
            continue;
        }
        Pad& pad = pads_[i];
        unsigned long long down = 0;
        // Each button takes one bit of a 64-bit mask, and a shift by 64 or more would be
        // undefined.
        for (int b = 0; b < state.numButtons && b < 64; ++b) {
            if (!state.digitalButton[b]) continue;
            down |= 1ull << b;
            const Key key = keyForPadButton(padButton(b));
            // Only a change from up to down delivers: with A held from the last step and Start
            // newly down, the masks are 0x1 and 0x201, and only Start's key is sent.
            if (!(pad.down & (1ull << b)) && key != Key::Other) driver.deliver(InputEvent::press(key));
        }
        pad.down = down;
        // A missing axis counts as centred.
        pad.stick.step(state.numAxes > 0 ? float(state.axis[0]) : 0.0f,
                       state.numAxes > 1 ? float(state.axis[1]) : 0.0f, driver);
    }
}

}  // namespace eng
