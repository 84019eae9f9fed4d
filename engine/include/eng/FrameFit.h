// FrameFit.h — how the game's points fit a window of any shape.
//
// The game lays its screens out once, for the points it has at start: as wide as asked (the
// configuration's width by default) and as high as the window's shape at start, but never
// wider in shape than the configuration's points, so a landscape window at start still gets
// the portrait layout. From then on, whatever the window's shape (full screen, a resize),
// the points' rectangle is scaled to fit the window and centred; the rest of the window is
// a backdrop the game never draws on, and a press there lands on nothing.
// Header-only arithmetic; depends on eng/Types.h.
#pragma once

#include <algorithm>  // clamp, max, min
#include <cmath>      // lround

#include "eng/Types.h"

namespace eng {

/// The points' rectangle inside a window of pixels.
struct FrameFit {
    int windowW = 1, windowH = 1;   ///< the window's pixels
    int x = 0, y = 0, w = 1, h = 1;  ///< the points' rectangle in them (bottom-left origin)
    Size points{1, 1};               ///< the points it shows

    /// The points a game starting in a window of `windowW` × `windowH` pixels is laid out
    /// for: `pointW` × `pointH` when both are given; else `pointW` (or `widest`'s width)
    /// wide and as high as the window's aspect asks, but at least as high as `widest`'s
    /// aspect makes it.
    static Size startPoints(int windowW, int windowH, int pointW, int pointH, const Size& widest) {
        if (pointW > 0 && pointH > 0) return Size(float(pointW), float(pointH));
        const double width = pointW > 0 ? pointW : std::max(1.0, double(widest.width));
        const double lowest = widest.width > 0 ? width * widest.height / widest.width : width;
        const double followed = width * std::max(1, windowH) / std::max(1, windowW);
        return Size(float(width), float(std::max(std::lround(lowest), std::lround(followed))));
    }

    /// `points` scaled to fit a window of `windowW` × `windowH` pixels, centred.
    static FrameFit of(int windowW, int windowH, const Size& points) {
        FrameFit fit;
        fit.windowW = std::max(1, windowW);
        fit.windowH = std::max(1, windowH);
        fit.points = Size(std::max(1.0f, points.width), std::max(1.0f, points.height));
        const double scale =
            std::min(double(fit.windowW) / fit.points.width, double(fit.windowH) / fit.points.height);
        fit.w = std::clamp(int(std::lround(fit.points.width * scale)), 1, fit.windowW);
        fit.h = std::clamp(int(std::lround(fit.points.height * scale)), 1, fit.windowH);
        fit.x = (fit.windowW - fit.w) / 2;
        fit.y = (fit.windowH - fit.h) / 2;
        return fit;
    }

    /// True when the rectangle leaves some of the window to the backdrop.
    bool hasBars() const { return x != 0 || y != 0 || w != windowW || h != windowH; }
    /// Pixels per point across.
    float pixelsPerPoint() const { return float(w) / points.width; }
    /// The rectangle in window pixels (bottom-left origin).
    Rect rect() const { return Rect(float(x), float(y), float(w), float(h)); }

    /// Whether a window position, in fractions of the window from its top-left corner,
    /// lies on the points' rectangle.
    bool covers(float fx, float fy) const {
        const float px = fx * float(windowW) - float(x), py = (1.0f - fy) * float(windowH) - float(y);
        return px >= 0 && py >= 0 && px <= float(w) && py <= float(h);
    }
    /// The point under a window position given in fractions of the window from its top-left
    /// corner; a position on the backdrop gives the nearest point of the rectangle's edge.
    Vec2 pointAt(float fx, float fy) const {
        const float px = std::clamp(fx * float(windowW) - float(x), 0.0f, float(w));
        const float py = std::clamp((1.0f - fy) * float(windowH) - float(y), 0.0f, float(h));
        return Vec2(px * points.width / float(w), py * points.height / float(h));
    }
};

}  // namespace eng
