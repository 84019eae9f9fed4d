// vlBonusSlot.h — the one bonus in effect in a battle, and its icon.
//
// A crate shot open during a battle releases a bonus: the one before ends, the new one's icon
// flies to the top centre and counts down, and its effect (vlBonusEffects) acts until the icon
// runs out or the battle resets. Outside a battle a released bonus is dropped.
// Depends on vlBonus, vlBonusEffects.
#pragma once

#include "battle/vlBonusType.h"
#include "eng/Types.h"

class vlBonus;
class vlGameSceneBly;

/// The bonus slot of a battle.
class vlBonusSlot {
public:
    explicit vlBonusSlot(vlGameSceneBly& battle) : battle(battle) {}

    /// True when a bonus of kind `kind` is in effect.
    bool isActive(vlBonusType kind) const;
    /// Makes the icon of a released bonus, flying from `from` to the top centre, and keeps
    /// it as the bonus in effect (its effect is the caller's).
    vlBonus* add(vlBonusType kind, eng::Vec2 from);
    /// A released bonus becomes the one in effect (ending the one before) and acts.
    void take(vlBonusType kind, eng::Vec2 from);
    /// Withdraws the effect of the bonus in effect and forgets it; `removeIcon` also takes its
    /// icon away (it is still counting down).
    void end(bool removeIcon);

    /// A game object of the battle, or null.
    vlBonus* getActiveBonus() const { return activeBonus; }

private:
    vlGameSceneBly& battle;
    vlBonus* activeBonus = nullptr;
};
