// vlDivingBomber.h — the dive bomber: it plunges on a house from above the top edge.
//
// The dive flattens toward 0.3 H; about half way down it pulls out, releases its one bomb
// (unless the battle is over), can no longer be hit, and swells and fades away in about
// 1.5 s — never counted as shot down. Hit before that, it falls straight down and reports
// its crash below the bottom edge.
// Depends on vlAirplane.
#pragma once

#include "battle/vlAirplane.h"

/// The dive bomber.
class vlDivingBomber : public vlAirplane {
public:
    using vlAirplane::init;
    /// Set-up: 150 hit points, 2 points, centred on the top edge at a random x, diving.
    bool init(FlyingType type) override;
    /// Falls when shot down; otherwise dives, pulls out once, then swells and fades.
    void update(float dt) override;

    bool isDiving() const { return diving; }

protected:
    vlDivingBomber() = default;
    /// A new aircraft, not set up yet (the kinds' table makes them).
    static vlAirplane* make() { return new vlDivingBomber(); }
    friend struct vlAircraftKind;

private:
    /// The vertical speed of the dive at height `y`.
    float diveSpeed(float y) const;
    /// The bomb, the second sound, out of the gun's reach, half size, the second picture.
    void pullOut();
    /// Grows ever faster while fading out; gone when faded.
    void swellAndFade(float dt);

    bool diving = false;
};
