// vlBonusParachute.h — a supply crate drifting down on its parachute, swinging.
//
// Which bonus it carries depends on the support upgrade level: at level 0 nearly always the
// bigger circle, each level adds a kind to the common share, and a few draws give each of the
// rarer kinds at every level. Its icon hangs under the box, and the box glows green as the
// circle centres on it. Shot open, it puffs and a tenth of a scene second later releases its
// bonus (EventBonusDropped with the kind and where it was); one that reaches the ground
// unopened is lost without a word.
// Depends on vlFlying, vlBonus (icon names), vlSavedLevels (support level), vlScreenScale.
#pragma once

#include "battle/vlBonusType.h"
#include "battle/vlFlying.h"

/// A bonus crate.
class vlBonusParachute : public vlFlying {
public:
    /// A crate just above the top edge at a random x, autoreleased; the battle adds it.
    static vlBonusParachute* create();
    /// The kind a crate carries for the draw `r` (0 to 99) at support level `supportLevel`
    /// (brought into the levels the upgrades have).
    static vlBonusType contentFor(int r, int supportLevel);

    using vlGameObject::init;
    /// Health, fall speed, content, the box with its icon, the place above the window.
    bool init() override;
    /// Glows, swings, falls; puffs when shot open and releases its bonus 0.1 s later.
    void update(float dt) override;

    vlBonusType getBonusType() const { return bonusType; }
    /// Scene time of its first step, −1 before.
    vlSceneTime getStartTime() const { return startTime; }
    /// Scene time it was shot open, −1 while closed.
    vlSceneTime getOpenTime() const { return openTime; }

    static constexpr float kHealth = 130;
    /// Scene seconds between the puff and the release.
    static constexpr float kOpenDelay = 0.1f;
    static constexpr int kPuffZ = 40;

protected:
    vlBonusParachute() = default;

private:
    vlBonusType bonusType = BonusLens;
    vlSceneTime startTime = -1;
    vlSceneTime openTime = -1;
};
