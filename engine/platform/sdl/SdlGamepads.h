// SdlGamepads.h — gamepads through SDL's game controller API (engine-internal).
//
// Pads are opened as they are plugged in and closed as they go (SDL reports those already
// there at start as plugged in). Their buttons and left sticks arrive as the keys they stand
// for (PadInput: A is Enter, Start Escape, the d-pad Tab, the stick the aim keys).
// Depends on: SDL2 (game controller), PadInput, eng/Log.h.
#pragma once

#include <SDL.h>

#include <map>

#include "eng/PadInput.h"

namespace eng {

class FrameDriver;

class SdlGamepads {
public:
    SdlGamepads() = default;
    ~SdlGamepads();
    SdlGamepads(const SdlGamepads&) = delete;
    SdlGamepads& operator=(const SdlGamepads&) = delete;

    /// Starts SDL's game controller subsystem (once); false when it cannot (logged).
    bool start();
    /// Takes a pad's event (plugged, unplugged, button); true when it was one.
    bool handle(const SDL_Event& event, FrameDriver& driver);
    /// Once a frame: the left sticks' lean as aim key presses.
    void step(FrameDriver& driver);
    /// Pads open now.
    size_t count() const { return pads_.size(); }

private:
    struct Pad {
        SDL_GameController* controller = nullptr;
        StickPresses stick;
    };
    std::map<SDL_JoystickID, Pad> pads_;
    bool started_ = false, failed_ = false;
};

}  // namespace eng
