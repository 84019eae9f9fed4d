// vlAerostat.h — the barrage balloon of the shield bonus.
//
// It rises into its post above a house, growing from half to full size, stops the first bomb
// that touches it and bursts, and otherwise sinks and shrinks away when its minute is up. A
// burst or a battle reset tells the bonus with EventBalloonDestroyed; running out does not.
// Depends on vlFlying, framework/vlEventManager.h, vlScreenScale.
#pragma once

#include "battle/vlFlying.h"

/// A barrage balloon.
class vlAerostat : public vlFlying {
public:
    /// A new balloon, autoreleased; give it its post with moveTo().
    static vlAerostat* create();

    using vlGameObject::init;
    /// The picture (one of two), the kind, the climbing speed and the reset subscription.
    bool init() override;
    /// The post 0.05 H above `housePoint`; the balloon starts 0.1 H below it at half size.
    void moveTo(eng::Vec2 housePoint);
    /// Rises into place, holds, and after 60 s sinks and shrinks to nothing.
    void update(float dt) override;
    /// A bomb bursts it.
    void intersectWithObject(vlGameObject* other) override;
    /// True for a bomb.
    bool reactsToContactWith(vlGameObject* other) const override;
    /// A balloon, which meets bombs.
    ContactFilter contactFilter() const override;
    /// A battle reset removes it; never takes an event.
    bool handleEvent(vlEvent* event) override;

    eng::Vec2 getTarget() const { return target; }
    /// Scene time of its first step, −1 before.
    vlSceneTime getStartTime() const { return startTime; }

    /// Scene seconds the balloon holds its post.
    static constexpr float kLifetime = 60;
    static constexpr int kBurstZ = 80;

protected:
    vlAerostat() = default;

private:
    /// Removes the balloon and tells the bonus, once.
    void burst();

    eng::Vec2 target;
    vlSceneTime startTime = 0;
};
