// vlDesign.h — the screen the game's pictures are drawn for.
//
// Pictures and distances are made for a screen 1536 points wide and shown at
// k = window width / 1536 (the UI descriptions are written for half that width, 768).
// Depends on eng/FrameDriver.h (the window width) in its .cpp.
#pragma once

/// Width of the screen the pictures are drawn for, in points.
inline constexpr float kDesignWidth = 1536.0f;

/// k for a window `winWidth` points wide: winWidth / 1536, in single precision.
float designScale(float winWidth);
/// k for the engine's current window.
float designScale();
