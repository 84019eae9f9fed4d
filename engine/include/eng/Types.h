// Types.h — the engine's small math and colour vocabulary.
//
// Points in scene units (origin bottom-left, y up), sizes, rectangles, colours in three
// forms and a 2D affine transform. Angles are in degrees, clockwise positive.
// Header-only; depends on nothing but <cmath> and <cstdint>.
#pragma once

#include <cmath>    // sqrt, sin, cos
#include <cstdint>  // uint8_t

namespace eng {

/// A point or a vector in scene units.
struct Vec2 {
    float x = 0, y = 0;
    /// (0, 0).
    constexpr Vec2() = default;
    /// The point (x, y).
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
    /// Scaled by `s`.
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const Vec2& o) const { return !(*this == o); }
    Vec2& operator+=(const Vec2& o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    /// Euclidean length.
    float length() const { return std::sqrt(x * x + y * y); }
};

/// A width and a height in scene units.
struct Size {
    float width = 0, height = 0;
    /// 0 × 0.
    constexpr Size() = default;
    /// w × h.
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    constexpr bool operator!=(const Size& o) const { return !(*this == o); }
};

/// An axis-aligned rectangle: origin is the bottom-left corner.
struct Rect {
    Vec2 origin;
    Size size;
    /// The empty rectangle at the origin.
    constexpr Rect() = default;
    /// The rectangle from (x, y), w wide and h high.
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    /// Left edge.
    constexpr float minX() const { return origin.x; }
    /// Right edge.
    constexpr float maxX() const { return origin.x + size.width; }
    /// Bottom edge.
    constexpr float minY() const { return origin.y; }
    /// Top edge.
    constexpr float maxY() const { return origin.y + size.height; }
    /// True when the point lies inside or on the edge.
    constexpr bool containsPoint(const Vec2& p) const {
        return p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY();
    }
    /// True when the rectangles overlap; touching edges count as overlap.
    constexpr bool intersectsRect(const Rect& r) const {
        return !(maxX() < r.minX() || r.maxX() < minX() || maxY() < r.minY() || r.maxY() < minY());
    }
    constexpr bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }
};

/// Colour with three 8-bit channels.
struct Color3B {
    uint8_t r = 0, g = 0, b = 0;
    /// Black.
    constexpr Color3B() = default;
    /// From three channels.
    constexpr Color3B(uint8_t r_, uint8_t g_, uint8_t b_) : r(r_), g(g_), b(b_) {}
    constexpr bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
    constexpr bool operator!=(const Color3B& o) const { return !(*this == o); }
    /// White, the colour that changes nothing.
    static constexpr Color3B white() { return {255, 255, 255}; }
    /// Black.
    static constexpr Color3B black() { return {0, 0, 0}; }
};

/// Colour with four 8-bit channels.
struct Color4B {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    /// Transparent black.
    constexpr Color4B() = default;
    /// From four channels.
    constexpr Color4B(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

/// Colour with four float channels in 0..1.
struct Color4F {
    float r = 0, g = 0, b = 0, a = 0;
    /// Transparent black.
    constexpr Color4F() = default;
    /// From four channels in 0..1.
    constexpr Color4F(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
};

/// A 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct AffineTransform {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    /// The transform that changes nothing.
    static constexpr AffineTransform identity() { return {}; }
    /// Applies the transform to a point.
    constexpr Vec2 apply(const Vec2& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    /// The transform that applies `first`, then `*this`.
    constexpr AffineTransform concat(const AffineTransform& first) const {
        return {a * first.a + c * first.b,        b * first.a + d * first.b,
                a * first.c + c * first.d,        b * first.c + d * first.d,
                a * first.tx + c * first.ty + tx, b * first.tx + d * first.ty + ty};
    }
    /// The inverse transform (identity when singular).
    AffineTransform inverse() const {
        float det = a * d - b * c;
        if (det == 0) return {};
        float id = 1.0f / det;
        return {d * id, -b * id, -c * id, a * id, (c * ty - d * tx) * id, (b * tx - a * ty) * id};
    }
};

}  // namespace eng
