// vlAirplane.h — the common base of the four enemy aircraft, and their factory.
//
// The gun level and the cannon bonus strengthen the fire against aircraft; the killing hit
// sets an aircraft smoking, drops it behind the ground and speeds it up as it falls. A flak
// burst next to an aircraft jolts it off its line. The factory builds an aircraft from its
// kind (0 to 3) and hands it back autoreleased.
//
// The base also holds what the aircraft share: the heavy bomber, the bomber and the fighter
// cross the sky from one side edge to the other at an altitude; the bombers drop a bomb when
// their pause is over, never with two bombs already falling; a shot-down aircraft falls with
// its nose along its path and reports its crash with EventEnemyDown below the bottom edge.
// Depends on vlFlying, vlBattleState (gun level, bonus), vlScreenScale; vlBullet (bombs),
// vlBattleMath, framework/vlEventManager.h and the four aircraft (the factory) in the .cpp.
#pragma once

#include "battle/vlFlying.h"

struct vlAircraftKind;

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
    bool getPlaysFlightSound() const { return playsFlightSound; }

    /// Power added per gun level, and by the cannon bonus.
    static constexpr float kPowerPerGunLevel = 20;
    static constexpr float kCannonBonusPower = 150;

protected:
    vlAirplane() = default;
    /// The tail of create(): init(type) on a freshly allocated aircraft (deleted, null, when it
    /// fails), the 640-window enlargement of its picture (its box stays), autorelease.
    static vlAirplane* createWith(vlAirplane* fresh, FlyingType type);

    /// The row of the kinds' table for `type`, whose hit points and points it takes.
    const vlAircraftKind& takeKind(FlyingType type);
    /// The first half of a crossing aircraft's set-up: the kind, the side it enters from, and
    /// from its row the speed, the picture (mirrored as the row says) and the altitude in the
    /// flight line, then its hit points and points; the row.
    const vlAircraftKind& beginCrossing(FlyingType type);
    /// The second half: the box from the picture, the start just beyond the side edge it
    /// enters from (turned toward the other), the flight line there, the untinted picture.
    void enterFromSide();
    /// The bombers' whole step (falling as their row says): falling, or cruising at the altitude with a bomb whenever one
    /// is due, until past the far edge, where the flight sound stops.
    void stepBomber(float dt);
    /// The pause before the next bomb, at each drop: the same as before unless an aircraft
    /// draws a new one.
    virtual float nextBombInterval();
    /// The falling step of a crossing aircraft: the flight sound stops, it falls faster by
    /// `acceleration` with its nose along its path, and below the bottom edge it crashes with
    /// `crashSound`.
    void stepFallingAcross(float dt, float acceleration, const char* crashSound);
    /// Gravity `acceleration` on the velocity, then the move.
    void fall(float dt, float acceleration);
    /// Below the bottom edge: removal and EventEnemyDown at the position. True when it crashed.
    bool crashBelowBottom();
    /// Upright again unless under attack, tinted by the last hit.
    void levelAndTint();
    /// Level flight: levelAndTint(), then on by vx at the altitude raised by `rise`.
    void cruise(float dt, float rise);
    /// The pause is over, the aircraft may still do harm, and fewer than two bombs fall.
    bool isBombDue() const;
    /// A bomb with `bombVelocity` from the aircraft's position, added to its scene at
    /// drawing order `z`; the pause starts again.
    void dropBomb(eng::Vec2 bombVelocity, int z);
    /// Past the side edge it flies toward.
    bool hasLeftTheSky() const;
    /// Plays `fileName` (pitch 1, pan 0, gain 1) as the flight sound.
    void playFlightSound(const std::string& fileName, bool loop);
    /// Stops the flight sound if one plays, and forgets it.
    void stopFlightSound();

    bool fromLeft = false;
    float lastBombTime = 0;
    float bombInterval = 0;
    eng::Vec2 flightLine;
    bool playsFlightSound = false;
    unsigned soundId = 0;
};
