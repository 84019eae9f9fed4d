// vlFriendAirplane.h — a friendly fighter of the fighter bonus.
//
// A flight of four to six crosses the sky in a V at a little over half the window's height,
// all from the same side, the leader first; each weaves up and down like an enemy fighter and
// leaves beyond the far edge. They do not shoot: while the bonus lasts the battle burns every
// flying object for them. Nothing can hurt them.
// Depends on vlFlying, vlScreenScale.
#pragma once

#include "battle/vlFlying.h"

/// One friendly fighter.
class vlFriendAirplane : public vlFlying {
public:
    /// The fighter at place `index` of a flight entering from the left (`fromLeft`) or the
    /// right, autoreleased; the battle adds it among the aircraft.
    static vlFriendAirplane* create(bool fromLeft, int index);

    using vlGameObject::init;
    /// The picture, the place in the V just beyond the entry edge, the speed across.
    bool init(bool fromLeft, int index);
    /// Crosses and weaves; gone beyond the far edge.
    void update(float dt) override;
    /// Never hit: nothing changes.
    bool damage(vlCircle circle, float power, float dt) override;

    bool isFromLeft() const { return fromLeft; }
    /// Where it entered; its y is the cruising altitude of its place in the V.
    eng::Vec2 getFlightLine() const { return flightLine; }

    /// The leader's altitude, × H.
    static constexpr float kAltitude = 0.55f;

protected:
    vlFriendAirplane() = default;

private:
    bool fromLeft = false;
    eng::Vec2 flightLine;
};
