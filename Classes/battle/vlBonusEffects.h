// vlBonusEffects.h — what a bonus does to the battle when its crate is shot open, and what
// is withdrawn when it ends.
//
// The bigger circle, the friendly flight, the barrage balloon, the blast that clears the sky
// and the floor given back happen at the drop; slow motion, double damage to bombs, stronger
// fire against aircraft and the friendly fighters' fire last while the bonus is in effect and
// are read from it where they act (the battle's frame step, the bombs, the aircraft). Only
// the bigger circle has to be taken back.
// Depends on vlGameSceneBly, vlFriendAirplane, vlAerostat, vlFlying.
#pragma once

#include "battle/vlBonusType.h"
#include "battle/vlCircle.h"

class vlGameScene;
class vlGameSceneBly;

/// The bonuses' effects on the battle.
class vlBonusEffects {
public:
    /// The effect of `kind` at its drop.
    static void apply(vlGameSceneBly& battle, vlBonusType kind);
    /// Takes back what the drop of `kind` changed and outlives it (the circle's size).
    static void withdraw(vlGameSceneBly& battle, vlBonusType kind);

    /// Four to six friendly fighters, all entering from one side drawn at random; how many.
    static int launchFriendlyFlight(vlGameScene& scene);
    /// Every aircraft and bomb of `scene` within reach of the window's middle is shot down
    /// (no points for these).
    static void blastTheSky(vlGameScene& scene);
    /// The reach of the blast and of the friendly fighters' fire: the whole window.
    static vlCircle wholeSky();

    /// The power of the friendly fighters' fire on one object in one frame: 70 to 189, drawn
    /// afresh each time.
    static float fighterPower();

    static constexpr float kFighterPowerBase = 70;
    static constexpr long kFighterPowerSpread = 120;
    /// The blast's power, applied for one second.
    static constexpr float kBlastPower = 100500;
};
