// WebPlatform.h — the backend of the web build: the page's canvas, WebGL 1, Web Audio and
// the browser's storage.
//
// The canvas has as many pixels as its CSS size times the device pixel ratio, and the game
// sees it as wide as the engine configuration's default points (768 for this game) unless the
// window configuration says otherwise, the height following its aspect; a resize, a rotation or a zoom is picked up at the next frame.
// Touches and the mouse share the small finger ids (a lone mouse is finger 0); Esc, Enter,
// Space, M and F11 are the keys it names; the page being hidden and shown again is the
// application's background and foreground. Sounds play through Web Audio once the page has
// had a touch, a click or a key. Only the web build has it.
#pragma once

#include <memory>
#include <string>

#include "eng/Platform.h"

namespace eng {

/// A new web backend drawing into the page's canvas found by `canvasSelector`.
std::unique_ptr<Platform> createWebPlatform(const std::string& canvasSelector = "#canvas");

}  // namespace eng
