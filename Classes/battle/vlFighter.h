// vlFighter.h — the fighter: fast, low, in a wave, worth a point; it drops nothing.
//
// It banks at the crests of its wave (its second picture), and one in two is heard, from the
// moment it crosses the line a fifth of the way across the window.
// Depends on vlAirplane.
#pragma once

#include "battle/vlAirplane.h"

/// The fighter.
class vlFighter : public vlAirplane {
public:
    using vlAirplane::init;
    /// Set-up: 114.29 hit points, 1 point, an altitude of 0.45 to 0.85 H, silent for now.
    bool init(FlyingType type) override;
    /// Falls when shot down; otherwise flies its wave, banks, starts its sound, leaves.
    void update(float dt) override;

protected:
    vlFighter() = default;
    /// A new aircraft, not set up yet (the kinds' table makes them).
    static vlAirplane* make() { return new vlFighter(); }
    friend struct vlAircraftKind;
};
