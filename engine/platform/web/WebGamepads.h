// WebGamepads.h — gamepads through the browser's Gamepad API (engine-internal).
//
// The browser is asked once a frame for its pads in the standard layout (button 0 is A, 9
// Start, 12 to 15 the d-pad; axes 0 and 1 the left stick). A button going down arrives as the
// key it stands for, the left stick as aim key presses (PadInput), as on the desktop. A pad
// plugged in or out is simply there or not at the next frame. Depends on: emscripten's html5
// gamepad functions, PadInput.
#pragma once

#include <map>

#include "eng/PadInput.h"

namespace eng {

class FrameDriver;

class WebGamepads {
public:
    /// Once a frame: the buttons that went down, and the left sticks' lean.
    void step(FrameDriver& driver);

private:
    struct Pad {
        unsigned long long down = 0;  // the buttons held at the last frame, a bit each
        StickPresses stick;
    };
    std::map<long, Pad> pads_;  // by the browser's pad index
    bool unsupported_ = false;
};

}  // namespace eng
