// vlSceneTime.h — moments on the game scene's clock and the seconds between them.
//
// A moment is a double: a long session runs the clock past what a float tells apart (from 2^23 s
// of scene time a float's last digit is a whole second, and every timer rounds to it). Up to
// 2^16 s the clock reads on a float's grid and the seconds between two moments are worked out
// as a float subtraction would: a battle plays exactly as it always did there, so every replay
// recorded so far plays back the same. Beyond, moments are exact. Header-only.
#pragma once

/// A moment on the scene clock, in seconds.
using vlSceneTime = double;

/// Up to here the clock reads on a float's grid (its last digit is 1/256 s just below).
inline constexpr vlSceneTime kSceneFloatGridEnd = 65536;

/// `t` as the clock reads it.
inline vlSceneTime sceneMoment(double t) { return t < kSceneFloatGridEnd ? static_cast<float>(t) : t; }

/// The seconds from `from` to `to` (negative when `to` comes first).
inline float sceneSecondsBetween(vlSceneTime from, vlSceneTime to) { return static_cast<float>(to - from); }

/// The moment `seconds` after `moment`.
inline vlSceneTime sceneMomentAfter(vlSceneTime moment, float seconds) {
    return sceneMoment(moment + seconds);
}
