// vlBonusType.h — the kinds of bonus a parachuted crate can carry, by number.
//
// The crate's event record (battle/vlBattleEvent.h) carries one of these. Header-only.
#pragma once

#include <cstdint>  // int32_t

/// The eight bonus kinds; a signed 32-bit integer.
enum vlBonusType : int32_t {
    BonusLens = 0,     ///< a bigger circle
    BonusTime = 1,     ///< slow motion
    BonusFighter = 2,  ///< a flight of friendly fighters
    BonusTarget = 3,   ///< bombs take double damage
    BonusShield = 4,   ///< a barrage balloon over a house
    BonusCannon = 5,   ///< aircraft take more damage
    BonusBomb = 6,     ///< a blast that clears the sky
    BonusPluse = 7,    ///< a floor given back
};
