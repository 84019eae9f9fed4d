// vlBullet.h — a falling bomb.
//
// It falls under gravity with its picture along its path, tells the scene it moved at most
// ten times per second of scene time (so houses and balloons can catch it), and explodes in
// the air when the gun shoots it down or no battle is running. A bomb that reaches a house or
// a balloon just goes: they show the explosion.
// Depends on vlFlying, vlBattleState (running, tutorial, bonus), vlScreenScale.
#pragma once

#include "battle/vlFlying.h"

/// A bomb dropped by a bomber or the dive bomber.
class vlBullet : public vlFlying {
public:
    /// A bomb set up at `from` with `velocity`, autoreleased; add it to the scene.
    static vlBullet* create(eng::Vec2 from, eng::Vec2 velocity);

    using vlGameObject::init;
    /// Set-up: 175 hit points, the picture with its smaller hit box, the falling sound.
    bool init(eng::Vec2 from, eng::Vec2 velocity);
    /// Falls, turns, reports its movement, leaves below the bottom edge, explodes when dead.
    void update(float dt) override;
    /// A house or a balloon removes the bomb (without an explosion).
    void intersectWithObject(vlGameObject* other) override;
    /// True for a house and a balloon.
    bool reactsToContactWith(vlGameObject* other) const override;
    /// A bomb, which meets houses and balloons.
    ContactFilter contactFilter() const override;
    /// The flying rule, with double power while the target bonus is in effect.
    bool damage(vlCircle circle, float power, float dt) override;
    /// Brings health to 0, so that the bomb explodes in its next step.
    void destroyBullet();

    /// The id of the falling sound; 100500 when none plays.
    unsigned getSoundId() const { return soundId; }
    /// Scene time of the last movement report.
    vlSceneTime getLastMoveReport() const { return lastMoveReport; }

    static constexpr float kGravity = 150;
    /// Shortest scene time between two movement reports.
    static constexpr float kMoveReportInterval = 0.1f;
    static constexpr int kExplosionZ = 80;

protected:
    vlBullet() = default;

private:
    void explode();

    unsigned soundId = 0;
    vlSceneTime lastMoveReport = 0;
};
