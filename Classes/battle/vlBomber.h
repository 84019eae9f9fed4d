// vlBomber.h — the bomber: the common attacker, worth two points.
//
// It crosses the upper sky, its engines heard once as it comes in, and drops a bomb at the
// same pause of 3 to 5 s all the way across.
// Depends on vlAirplane.
#pragma once

#include "battle/vlAirplane.h"

/// The bomber.
class vlBomber : public vlAirplane {
public:
    using vlAirplane::init;
    /// Set-up: 183.33 hit points, 2 points, an altitude of 0.75 to 0.9 H, its flight sound.
    bool init(FlyingType type) override;
    /// The bombers' step.
    void update(float dt) override;

protected:
    vlBomber() = default;
    /// A new aircraft, not set up yet (the kinds' table makes them).
    static vlAirplane* make() { return new vlBomber(); }
    friend struct vlAircraftKind;
};
