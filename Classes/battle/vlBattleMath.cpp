// vlBattleMath.cpp — unit vectors and the battle's degrees.
#include "battle/vlBattleMath.h"

#include <algorithm>  // clamp
#include "eng/Trig.h"  // the same sine and cosine in every build

eng::Vec2 unitOrRight(eng::Vec2 v) {
    const float length = v.length();
    if (length == 0) return eng::Vec2(1, 0);
    return eng::Vec2(v.x / length, v.y / length);
}

// Rounding may carry a unit component a hair past ±1, where acos and asin have no value.
float aimRadians(eng::Vec2 from, eng::Vec2 target) {
    const float x = unitOrRight(from - target).x;
    return eng::arccosine(std::clamp(x, -1.0f, 1.0f));
}

float aimDegrees(eng::Vec2 from, eng::Vec2 target) {
    return aimRadians(from, target) * kDegreesPerRadian - 90;
}

float descentDegrees(eng::Vec2 velocity) {
    const float y = unitOrRight(velocity).y;
    return eng::arcsine(std::clamp(-y, -1.0f, 1.0f)) * kDegreesPerRadian;
}
