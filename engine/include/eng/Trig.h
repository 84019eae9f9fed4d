// Trig.h — the sine, cosine, arcsine and arccosine the game's state goes through, the same in
// every build.
//
// A replay is played again by the score server's native program, and must go exactly as the
// page played it in WebAssembly. The C libraries' float versions of these four differ in their
// last bit (glibc's and emscripten's musl disagree on about 1.3 % of the arguments of sinf and
// cosf and 2 to 9 % of asinf and acosf), which is enough for a battle to go otherwise. Their
// double versions, rounded to a float, agreed on every one of 3 million arguments per
// function in the battle's ranges, so these go through double. (logf, sqrt, fmod and the
// roundings already agree: the same algorithm, or exact.) Header-only; depends on <cmath>.
#pragma once

#include <cmath>

namespace eng {

/// sin(radians), the same on every platform.
inline float sine(float radians) { return static_cast<float>(std::sin(static_cast<double>(radians))); }
/// cos(radians), the same on every platform.
inline float cosine(float radians) { return static_cast<float>(std::cos(static_cast<double>(radians))); }
/// asin(x) in radians for x in [-1, 1], the same on every platform.
inline float arcsine(float x) { return static_cast<float>(std::asin(static_cast<double>(x))); }
/// acos(x) in radians for x in [-1, 1], the same on every platform.
inline float arccosine(float x) { return static_cast<float>(std::acos(static_cast<double>(x))); }

}  // namespace eng
