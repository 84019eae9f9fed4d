// vlBattleSearchlight.h — the searchlight the player aims: projector, beam and circle on the
// station, and the six guns around it that fire at what the light holds.
//
// A drag turns the beam toward the previous aim point and stretches it by twice the finger's
// vertical movement; with the direct aim chosen the circle goes to the finger instead. The
// beam's length stays within its shortest and longest, and the circle grows with it. The
// guns the gun level installs are switched on; the others wait for an upgrade.
// Depends on vlGun, vlSavedLevels, vlBattleMath, services/vlSaves.h.
#pragma once

#include <vector>

#include "battle/vlCircle.h"
#include "eng/Types.h"

namespace eng {
class Sprite;
}
class vlGameSceneBly;
class vlGun;

/// The searchlight and its guns.
class vlBattleSearchlight {
public:
    explicit vlBattleSearchlight(vlGameSceneBly& battle) : battle(battle) {}

    /// Beam, projector and circle on the head at `head`, the aim straight up.
    void build(eng::Vec2 head);
    /// Makes, places and switches on the six guns around `station`.
    void buildGuns(const eng::Sprite* station);
    /// Reads the gun level again and switches on the guns it installs (installed ones stay).
    void upgradeGuns();
    /// Reads the gun level again (a battle starts).
    void refreshGunLevel();
    /// Every gun turns toward the circle.
    void pointGunsAtLight();

    /// Aims after a finger event at `p` (the previous aim point still in aimPoint).
    void updateRay(eng::Vec2 p);
    /// Puts the circle on `p` and lays the beam toward it.
    void rayLookTo(eng::Vec2 p);
    /// Puts the circle where `p` is as far as the beam reaches (the direct aim).
    void aimDirectly(eng::Vec2 p);
    /// A finger touches down at `p` (first) or moves to it, as the saved aim says.
    void aimAt(eng::Vec2 p, bool first);
    /// Sets the size factor of circle and beam and re-aims in place.
    void setCircleScale(float scale);

    /// What the light burns: the circle's centre and radius.
    vlCircle light() const;

    eng::Sprite* getProjector() const { return projector; }
    eng::Sprite* getRay() const { return ray; }
    eng::Sprite* getCircle() const { return circle; }
    eng::Vec2 getAimPoint() const { return aimPoint; }
    float getCircleScale() const { return circleScale; }
    /// In creation order.
    const std::vector<vlGun*>& getGuns() const { return guns; }
    int getGunLevel() const { return gunLevel; }

private:
    /// Turns projector and beam to `a` radians (0 to π) and sizes beam and circle for a beam
    /// `length` long (clamped); the clamped length.
    float layBeam(float a, float length);
    /// Switches on the guns the gun level installs.
    void activateGuns();

    vlGameSceneBly& battle;
    eng::Sprite* projector = nullptr;  // child nodes of the battle
    eng::Sprite* ray = nullptr;
    eng::Sprite* circle = nullptr;
    eng::Vec2 aimPoint;
    float circleScale = 1;
    std::vector<vlGun*> guns;
    int gunLevel = 0;
};
