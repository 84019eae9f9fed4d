// SdlPlatform.h — the backend with a real window: SDL2, OpenGL ES 2.0, SDL2_mixer.
//
// Mouse = finger 0; touch-screen fingers get the smallest free small ids. Minimising and
// restoring the window, and SDL's background/foreground events, are reported as
// EnterBackground / EnterForeground; closing the window as Quit. Works under
// SDL_VIDEODRIVER=offscreen (Mesa), which the render tests and screenshots use.
#pragma once

#include <memory>

#include "eng/Platform.h"

namespace eng {

/// A new SDL backend, or null when SDL's video cannot start (the reason is logged).
std::unique_ptr<Platform> createSdlPlatform();

}  // namespace eng
