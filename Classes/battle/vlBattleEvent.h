// vlBattleEvent.h — the battle's kinds of event on the bus and the records that carry them.
//
// The bus (framework/vlEvent.h) names only the kinds the framework itself sends or hears; the
// battle's kinds are values of the same type, numbered as the description files' "events"
// arrays and the run report know them. Houses, crates, bonuses, aircraft, the upgrade dialog,
// the tutorial and the battle scene send these. Header-only; depends on framework/vlEvent.h
// and battle/vlBonusType.h (the crate's record).
#pragma once

#include "battle/vlBonusType.h"  // vlBonusType
#include "framework/vlEvent.h"   // vlEventType, vlEvent

inline constexpr vlEventType EventFloorLost{1};         ///< a house lost its top floor
inline constexpr vlEventType EventBonusDropped{2};      ///< a crate opened (vlEventBonusDropped)
inline constexpr vlEventType EventBonusEnded{3};        ///< the bonus in effect ran out
inline constexpr vlEventType EventEnemyDown{4};         ///< an aircraft crashed (vlEventEnemyDown)
inline constexpr vlEventType EventGunFired{5};          ///< the circle hit something this frame
inline constexpr vlEventType EventGunUpgraded{6};       ///< a gun level was bought
inline constexpr vlEventType EventHouseUpgraded{7};     ///< a house level was bought
inline constexpr vlEventType EventSupportUpgraded{8};   ///< a support level was bought
inline constexpr vlEventType EventBalloonDestroyed{9};  ///< a barrage balloon burst
inline constexpr vlEventType EventBattleReset{11};      ///< the battle ended; leftovers go
inline constexpr vlEventType EventTutorialClosed{13};   ///< the tutorial overlay was dismissed

/// A crate opened: which bonus it releases and where.
struct vlEventBonusDropped : vlEvent {
    vlBonusType bonus;
    float x, y;

    vlEventBonusDropped(vlBonusType b, float px, float py)
        : vlEvent(EventBonusDropped), bonus(b), x(px), y(py) {}
};

/// An enemy aircraft was destroyed at (x, y).
struct vlEventEnemyDown : vlEvent {
    float x, y;

    vlEventEnemyDown(float px, float py) : vlEvent(EventEnemyDown), x(px), y(py) {}
};
