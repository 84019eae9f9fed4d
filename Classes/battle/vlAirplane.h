// vlAirplane.h — the common base of the four enemy aircraft, and their factory.
//
// The gun level and the cannon bonus strengthen the fire against aircraft; the killing hit
// sets an aircraft smoking, drops it behind the ground and speeds it up as it falls. A flak
// burst next to an aircraft jolts it off its line. The factory builds an aircraft from its
// kind (0 to 3) and hands it back autoreleased.
// Depends on vlFlying, vlBattleState (gun level, bonus), vlScreenScale.
#pragma once

#include "battle/vlFlying.h"

/// Base of vlBigBomber, vlBomber, vlDivingBomber and vlFighter.
class vlAirplane : public vlFlying {
public:
    /// The aircraft of `type` (0 to 3), set up and autoreleased; null for any other value or
    /// when its set-up fails. The caller adds it to the battle.
    static vlAirplane* create(FlyingType type);

    /// Jolts the aircraft when flak bursts at it: a dive bomber sideways, the others up or
    /// down, and the picture tilts until the aircraft's step levels it again.
    void randPosUnderAttack() override;
    /// The flying rule with the power raised by the gun level and the cannon bonus; the
    /// killing hit starts the smoke trail and the fall (once: afterwards nothing hits).
    bool damage(vlCircle circle, float power, float dt) override;

    using vlGameObject::init;
    /// Sets the aircraft up for `type`; the base does nothing and succeeds.
    virtual bool init(FlyingType type);

    bool isFromLeft() const { return fromLeft; }
    float getLastBombTime() const { return lastBombTime; }
    float getBombInterval() const { return bombInterval; }
    /// The aircraft's base position; its y is the cruising altitude.
    eng::Vec2 getFlightLine() const { return flightLine; }
    void setFlightLine(eng::Vec2 line) { flightLine = line; }
    /// The id of the flight sound; 100500 when none plays.
    unsigned getSoundId() const { return soundId; }

    /// Power added per gun level, and by the cannon bonus.
    static constexpr float kPowerPerGunLevel = 20;
    static constexpr float kCannonBonusPower = 150;

protected:
    vlAirplane() = default;
    /// The tail of create(): init(type) on a freshly allocated aircraft (deleted, null, when it
    /// fails), the 640-window enlargement of its picture (its box stays), autorelease.
    static vlAirplane* createWith(vlAirplane* fresh, FlyingType type);

    bool fromLeft = false;
    float lastBombTime = 0;
    float bombInterval = 0;
    eng::Vec2 flightLine;
    bool playsFlightSound = false;
    unsigned soundId = 0;
};
