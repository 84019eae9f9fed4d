// FullscreenKey.h — F11 switches the window (a desktop's, or a browser's page) between full
// screen and a window.
//
// The window is the host's, so its key is too: the listener hears keys after the game's
// screens (which leave F11 alone, as the leaderboard does) and takes only F11. Depends on
// eng/Keys.h, eng/Platform.h.
#pragma once

#include "eng/Keys.h"

namespace eng {
class Platform;
}

namespace host {

/// After every listener of the game (the window's is at 100).
constexpr int kFullscreenKeyPriority = 1000;

/// A new listener (autoreleased) that switches `platform`'s window on F11; a window that
/// cannot switch is logged.
eng::KeyListener* makeFullscreenKey(eng::Platform& platform);

}  // namespace host
