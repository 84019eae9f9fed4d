// GameWindow.h — a real window (OffscreenWindow.h) the way the game's screens are drawn in
// it: a fixed frame of 1/60 s, the real content folder under the game's search paths, and
// the random generator of a fresh process, so what the battle draws is the same every run.
// Depends on OffscreenWindow.h, services/vlSearchPaths.h.
#pragma once

#include "OffscreenWindow.h"
#include "RandState.h"
#include "eng/FileSystem.h"
#include "services/vlSearchPaths.h"

namespace sltest {

/// Opens the window of `size` (OffscreenWindow.h) and readies the game's content in it; the
/// platform, or null when there is no window to be had.
inline eng::Platform* openGameWindow(const WindowSize& size) {
    eng::Platform* platform = openOffscreenWindow(size);
    if (!platform) return nullptr;
    eng::FrameDriver::instance().setFixedDeltaTime(1.0f / 60);
#ifdef SL_CONTENT_DIR
    eng::FileSystem::instance().setContentRoot(SL_CONTENT_DIR);
#endif
    vlSearchPaths::add();
    freshRandom();
    return platform;
}

}  // namespace sltest
