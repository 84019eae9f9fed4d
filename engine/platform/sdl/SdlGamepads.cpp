// SdlGamepads.cpp — pads plugged and unplugged, their buttons as keys and sticks as aim keys.
#include "sdl/SdlGamepads.h"

#include "eng/FrameDriver.h"
#include "eng/InputEvent.h"
#include "eng/Log.h"
#include "eng/PadInput.h"

namespace eng {

namespace {

// The pad's button as the engine names it.
PadButton padButton(Uint8 button) {
    // Buttons not listed here, such as B or the shoulders, become Other.
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return PadButton::A;
        case SDL_CONTROLLER_BUTTON_START:
            return PadButton::Start;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return PadButton::DpadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return PadButton::DpadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return PadButton::DpadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return PadButton::DpadRight;
        default:
            return PadButton::Other;
    }
}

// The lean as a fraction of full travel. SDL's range is lopsided, -32768 to 32767, so full right
// gives exactly 1 while full left gives about -1.00003: a caller can't count on -1 as a hard
// limit.
float axis(SDL_GameController* controller, SDL_GameControllerAxis which) {
    return float(SDL_GameControllerGetAxis(controller, which)) / 32767.0f;
}

}  // namespace

SdlGamepads::~SdlGamepads() {
    // Pads are closed while the subsystem that owns them is still running, hence before the quit
    // below.
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad.controller);
    if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool SdlGamepads::start() {
    // A failure is remembered as well as a success, so calling again neither retries SDL nor logs
    // a second time.
    if (started_ || failed_) return started_;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        log("Gamepads: SDL's game controllers are not available: %s", SDL_GetError());
        failed_ = true;
        return false;
    }
    started_ = true;
    return true;
}

bool SdlGamepads::handle(const SDL_Event& e, FrameDriver& driver) {
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED: {
            // For this event `which` is a device index, good only for opening; the removal event
            // carries an instance id instead.
            SDL_GameController* controller = SDL_GameControllerOpen(e.cdevice.which);
            if (!controller) {
                log("Gamepads: cannot open pad %d: %s", int(e.cdevice.which), SDL_GetError());
                return true;
            }
            // The map is keyed by instance id, which stays with the pad while it is connected, so
            // the removal event can find it.
            const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
            // SDL counts opens of the same pad, so closing here gives back only the extra one and
            // the controller in the map stays valid.
            if (pads_.count(id))
                SDL_GameControllerClose(controller);  // already open: SDL reported it twice
            else
                pads_[id].controller = controller;
            return true;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            // A pad that could not be opened was never put in the map, so its removal finds
            // nothing to close.
            auto found = pads_.find(e.cdevice.which);
            if (found != pads_.end()) {
                SDL_GameControllerClose(found->second.controller);
                pads_.erase(found);
            }
            return true;
        }
        case SDL_CONTROLLERBUTTONDOWN: {
            // Buttons without a key are dropped here, yet the event still counts as handled.
            const Key key = keyForPadButton(padButton(e.cbutton.button));
            if (key != Key::Other) driver.deliver(InputEvent::press(key));
            return true;
        }
        case SDL_CONTROLLERBUTTONUP:
        case SDL_CONTROLLERAXISMOTION:
        case SDL_CONTROLLERDEVICEREMAPPED:
            return true;  // the sticks are read once a frame
        default:
            return false;
    }
}

void SdlGamepads::step(FrameDriver& driver) {
    // SdlPlatform calls this once its event queue is empty, so a pad unplugged in that poll is
    // already out of the map. Each pad keeps its own StickPresses, so two sticks don't mix their
    // state.
    for (auto& [id, pad] : pads_)
        pad.stick.step(axis(pad.controller, SDL_CONTROLLER_AXIS_LEFTX),
                       axis(pad.controller, SDL_CONTROLLER_AXIS_LEFTY), driver);
}

}  // namespace eng
