// Screenshot.h — drawn frames and PNG files as pixels a test can look at.
//
// An Image is an RGBA8 picture decoded with stb_image (compiled once, in Screenshot.cpp, for
// every test that links the test support library). Pixels are addressed with the origin at
// the bottom-left, as scene coordinates are: by pixel, or by world point through the
// pixels-per-point factor the image was read with. screenshot() saves the last frame through
// the frame driver's platform and reads it back.
// Depends on: eng/FrameDriver.h, eng/Platform.h, eng/Types.h, stb_image.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "eng/Types.h"

namespace sltest {

/// An RGBA8 picture, top row first as the file holds it.
struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    /// Pixels per world point (the window's, for a screenshot).
    float pixelsPerPoint = 1;
    /// The pixel (from the bottom-left) where world point (0, 0) lies: the width of the
    /// backdrop left of and below the game's rectangle, for a screenshot.
    float originX = 0, originY = 0;

    /// True when nothing could be read.
    bool empty() const { return rgba.empty(); }
    /// The pixel at (x, y) with y counted from the bottom; transparent black outside.
    eng::Color4B at(int x, int yFromBottom) const;
    /// The pixel under world point (x, y), origin bottom-left; transparent black outside.
    eng::Color4B atPoint(float x, float y) const;
    /// The pixels a box in world points covers (bottom-left origin, max exclusive).
    eng::Rect pixelsOf(const eng::Rect& box) const;
};

/// Reads a PNG file; an empty image when it cannot.
Image readPng(const std::string& path, float pixelsPerPoint = 1);

/// Saves the last frame drawn to `path` through the frame driver's platform and reads it
/// back: the whole window, addressed in its points through the platform's frame rectangle;
/// an empty image when either step fails.
Image screenshot(const std::string& path);

/// Channel `c` of a colour (0 red, 1 green, 2 blue, 3 alpha), as a number that prints as one.
inline int channel(eng::Color4B color, int c) {
    switch (c) {
        case 0:
            return color.r;
        case 1:
            return color.g;
        case 2:
            return color.b;
        default:
            return color.a;
    }
}

}  // namespace sltest
