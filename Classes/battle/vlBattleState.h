// vlBattleState.h — what the objects of a battle read from the battle they fly in.
//
// Aircraft, bombs and the guns need a few facts about the battle around them: the gun level
// that strengthens fire, the bonus in effect, whether a battle is in progress and whether the
// tutorial overlay is open. The battle scene answers them by implementing this interface next
// to its game-scene base; an object finds it through its own scene with of(). An object in a
// plain game scene (or in none) sees no battle: gun level 0, no bonus, nothing running.
// Depends on vlBonusType.h; of() on framework/vlGameObject.h.
#pragma once

#include "battle/vlBonusType.h"

class vlGameObject;

/// The battle as the flying objects see it.
class vlBattleState {
public:
    virtual ~vlBattleState() = default;

    /// The gun upgrade level the battle plays with: its copy of the saved level, refreshed
    /// when the battle is built, at each start and when a gun level is bought. Each level adds
    /// to the damage the circle does to aircraft.
    virtual int getGunLevel() const = 0;
    /// True when a bonus is in effect and it is of kind `kind` (at most one is in effect).
    virtual bool isBonusActive(vlBonusType kind) const = 0;
    /// True from the start of a battle until its reset; false while the demonstration plays
    /// under the main menu.
    virtual bool isRunning() const = 0;
    /// True while the tutorial overlay is shown over the battle (it neither spawns nor
    /// counts points then).
    virtual bool isTutorialShown() const = 0;

    /// The battle of the scene `object` was added to; null when that scene is no battle or
    /// the object is in no scene.
    static vlBattleState* of(const vlGameObject* object);

protected:
    vlBattleState() = default;
    vlBattleState(const vlBattleState&) = default;
    vlBattleState& operator=(const vlBattleState&) = default;
};
