// vlBattleMath.h — the angle conventions the battle's pictures turn by.
//
// The battle turns pictures by angles taken from radians with 180 / 3.14 (not π), so that the
// guns, the searchlight, the bombs and the falling aircraft all agree on the same degrees. A
// zero direction counts as pointing right.
// Depends on eng/Types.h (Vec2); <cmath> in the .cpp.
#pragma once

#include "eng/Types.h"  // Vec2

/// Degrees per radian as the battle counts them.
inline constexpr float kDegreesPerRadian = 180 / 3.14f;

/// `v` as a unit vector; (1, 0) for a zero vector.
eng::Vec2 unitOrRight(eng::Vec2 v);
/// The angle the battle's pictures turn by toward `target` from `from`: arccos of the x of
/// the unit vector from `target` to `from`, in radians, 0 to π (π/2 straight above or below,
/// π to the right).
float aimRadians(eng::Vec2 from, eng::Vec2 target);
/// The rotation that turns a picture standing upright at `from` toward `target`:
/// arccos of the x of the unit vector from `target` to `from`, in degrees, minus 90. Straight
/// above gives about 0.046 (the 3.14 above), to the right positive (clockwise).
float aimDegrees(eng::Vec2 from, eng::Vec2 target);
/// How far a path with `velocity` points below the horizontal, in degrees: asin(−u.y) for the
/// unit vector u (90 straight down, −90 straight up, 0 level or for a zero velocity).
float descentDegrees(eng::Vec2 velocity);
