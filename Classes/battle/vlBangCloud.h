// vlBangCloud.h — a flak flash or smoke puff on a flying object the gun is hitting.
//
// The flash shows for 0.2 s of scene time within half the hit object's box; the smoke puff
// lands anywhere in the box, swells and fades out over its second. The gun does not affect
// either (no hit points).
// Depends on vlFlying, vlScreenScale.
#pragma once

#include "battle/vlFlying.h"

/// One flash or smoke puff.
class vlBangCloud : public vlFlying {
public:
    /// A flash (`smoke` false) or smoke puff around `at` within `area`, autoreleased.
    static vlBangCloud* create(eng::Vec2 at, eng::Size area, bool smoke);

    using vlGameObject::init;
    /// Picks the picture and the place; draws the picture first, then x, then y.
    bool init(eng::Vec2 at, eng::Size area, bool smoke);
    /// Swells and fades (smoke) and removes itself when its time is up.
    void update(float dt) override;

    bool isSmoke() const { return smoke; }
    /// Scene time of its first step, −1 before.
    vlSceneTime getStartTime() const { return startTime; }

    /// Scene seconds a flash and a smoke puff last.
    static constexpr float kFlashLifetime = 0.2f;
    static constexpr float kSmokeLifetime = 1.0f;

protected:
    vlBangCloud() = default;

private:
    bool smoke = false;
    vlSceneTime startTime = 0;
};
