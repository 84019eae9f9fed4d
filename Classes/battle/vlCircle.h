// vlCircle.h — the area the searchlight's fire hurts, passed by value. Header-only.
#pragma once

#include "eng/Types.h"  // Vec2

/// A circle in world coordinates.
struct vlCircle {
    eng::Vec2 center;
    float radius = 0;
};
