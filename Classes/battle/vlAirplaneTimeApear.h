// vlAirplaneTimeApear.h — when the next enemy aircraft of one kind is due.
//
// The battle keeps one of these per aircraft kind and rebuilds them whenever spawning
// (re)starts; its frame step fires an entry when the scene time since lastTime exceeds
// interval. Header-only; depends on FlyingType.h and vlSceneTime.h.
#pragma once

#include "battle/FlyingType.h"
#include "framework/vlSceneTime.h"

/// One kind's spawn timer.
struct vlAirplaneTimeApear {
    /// Scene time from which the wait is counted.
    vlSceneTime lastTime = 0;
    /// Scene seconds to wait after lastTime.
    float interval = 0;
    /// The aircraft kind (0 to 3).
    FlyingType type = FlyingBigBomber;
    /// The last due spawn of this kind was put off.
    bool deferred = false;
};
