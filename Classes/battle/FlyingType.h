// FlyingType.h — the kinds of flying object, by number.
//
// The values are fixed: the battle compares them by number (the aircraft factory and the
// bomb-all bonus take exactly 0 to 3, the enemy aircraft). Header-only.
#pragma once

#include <cstdint>  // int32_t

/// One value per kind of flying object; a signed 32-bit integer.
enum FlyingType : int32_t {
    FlyingBigBomber = 0,
    FlyingBomber = 1,
    FlyingDivingBomber = 2,
    FlyingFighter = 3,
    FlyingBonusParachute = 4,
    FlyingBangCloud = 5,
    FlyingBullet = 6,
    FlyingFriendAirplane = 7,
    FlyingAerostat = 8,
};
