// vlBigBomber.h — the heavy bomber: slow, high, tough, worth three points.
//
// It crosses the top of the sky to the drone of its engines (looped until it falls or
// leaves) and drops a bomb every 2.5 to 5 s, the first after 5 to 6 s.
// Depends on vlAirplane.
#pragma once

#include "battle/vlAirplane.h"

/// The heavy bomber.
class vlBigBomber : public vlAirplane {
public:
    using vlAirplane::init;
    /// Set-up: 375 hit points, 3 points, an altitude of 0.9 to 0.95 H, the looped drone.
    bool init(FlyingType type) override;
    /// The bombers' step.
    void update(float dt) override;

protected:
    /// A fresh pause of 2.5 to 5 s at every drop.
    float nextBombInterval() override;

    vlBigBomber() = default;
    /// A new aircraft, not set up yet (the kinds' table makes them).
    static vlAirplane* make() { return new vlBigBomber(); }
    friend struct vlAircraftKind;
};
