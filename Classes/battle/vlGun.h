// vlGun.h — one of the six guns around the searchlight station.
//
// A gun does no damage: it barks, flashes and swings its barrel toward the circle while the
// circle hits something. Until it is installed it is only a hedge. An installed gun hears
// EventGunFired (sent once per object the circle hits) and shoots at most once per 0.4 s of
// scene time, by chance; for 0.2 s after a shot it shows the muzzle flash and samples the
// direction of the circle into a ring of ten angles, and the barrel shows the ring's mean, so
// it swings toward the target while shooting and drifts back upright, a tenth every 0.4 s,
// once the shooting stops.
// Depends on framework/vlGameObject.h; vlBattleMath and vlScreenScale in the .cpp.
#pragma once

#include <array>

#include "framework/vlGameObject.h"

namespace eng {
class Sprite;
}

/// A gun of the station.
class vlGun : public vlGameObject {
public:
    /// A new gun, a hedge until setActive(); autoreleased.
    static vlGun* create();

    using vlGameObject::init;
    /// The hedge picture and the EventGunFired subscription.
    bool init() override;
    /// Installs the gun: the hedge gives way to the spot and the barrel. Once only.
    void setActive();
    /// An aim sample toward `p` (scene coordinates), taken only shortly after a shot.
    void setPointToView(eng::Vec2 p);
    /// EventGunFired may make an installed gun shoot; never takes an event.
    bool handleEvent(vlEvent* event) override;
    /// Ends the flash, lets the barrel drift back after the shooting, turns the barrel.
    void update(float dt) override;
    /// It ignores contacts.
    ContactFilter contactFilter() const override { return kIgnoresContacts; }

    bool isActive() const { return active; }
    bool isFiring() const { return firing; }
    vlSceneTime getLastShotTime() const { return lastShotTime; }
    vlSceneTime getLastAimTime() const { return lastAimTime; }
    /// The picture that turns and flashes: the hedge, then the barrel.
    eng::Sprite* getBarrel() const { return barrel; }
    static constexpr int kAngleCount = 10;
    /// The ring of the last aim angles, in degrees.
    const std::array<float, kAngleCount>& getAngles() const { return angles; }
    /// Where the next angle goes in the ring.
    int getAngleIndex() const { return angleIndex; }

    /// Scene seconds: shortest time between shots, how long the flash and the aiming last
    /// after a shot, between aim samples, and between steps back to upright.
    static constexpr float kShotInterval = 0.4f;
    static constexpr float kFlashSeconds = 0.2f;
    static constexpr float kAimInterval = 0.02f;
    static constexpr float kReturnInterval = 0.4f;

protected:
    vlGun() = default;

private:
    vlSceneTime now() const;
    /// Writes `degrees` into the ring and moves on, back to the start after the last.
    void pushAngle(float degrees);

    eng::Sprite* barrel = nullptr;  // child
    bool active = false;
    vlSceneTime lastShotTime = 0;
    vlSceneTime lastAimTime = 0;
    bool firing = false;
    std::array<float, kAngleCount> angles{};
    int angleIndex = 0;
};
