// FullscreenKey.cpp — F11 and the window's full screen.
#include "FullscreenKey.h"

#include "eng/Log.h"
#include "eng/Platform.h"

namespace host {

// Builds a key listener that toggles full screen, holding the platform by reference, so the
// platform must outlive it; adding it to a dispatch is left to the caller.
eng::KeyListener* makeFullscreenKey(eng::Platform& platform) {
    eng::KeyListener* listener = eng::KeyListener::create();
    if (!listener) return nullptr;
    listener->onKeyPressed = [&platform](eng::Key key) {
        if (key != eng::Key::F11) return false;
        const bool on = !platform.isFullscreen();
        if (!platform.setFullscreen(on))
            eng::log("searchlight: the window cannot switch full screen %s", on ? "on" : "off");
        // F11 counts as handled even when the switch failed.
        return true;
    };
    return listener;
}

}  // namespace host
