// vlBonus.h — the icon of the bonus in effect, with its countdown.
//
// When a crate is shot open the battle makes one of these: the icon flies from the crate to
// the top centre in 0.3 s of scene time and counts the bonus's seconds down (twice as fast
// as they pass, so a 20-second bonus starts at 40). When the time is up, or at once when the
// shield bonus's balloon bursts, it sends EventBonusEnded and removes itself; the battle
// withdraws the effect on that event. It is not a flying object: the circle ignores it.
// Depends on framework/vlGameObject.h, vlBonusType.h (vlScreenScale, the bus in the .cpp).
#pragma once

#include <string>

#include "battle/vlBonusType.h"
#include "eng/Types.h"
#include "framework/vlGameObject.h"

namespace eng {
class Label;
class Sprite;
}  // namespace eng

/// The icon and countdown of the bonus in effect.
class vlBonus : public vlGameObject {
public:
    /// The icon of `type`, autoreleased; add it to the battle, then give it its flight with
    /// moveFromTo() (which reads the scene's clock).
    static vlBonus* create(vlBonusType type);
    /// The icon file of `type`; for a value outside the eight kinds, logs "unused bonus
    /// index" and gives the bomb's icon.
    static std::string getBonusTextureName(vlBonusType type);
    /// Scene seconds a bonus of `type` lasts (10 for a value outside the eight kinds).
    static float getBonusDuration(vlBonusType type);

    using vlGameObject::init;
    /// The kind, its duration, the icon (1.2 times larger on a 640-wide window), the empty
    /// countdown label in the game's font, and the balloon subscription.
    bool init(vlBonusType type);
    /// The icon's flight, starting now (the scene's time; 0 while in no scene) from where it
    /// is put at once, and the countdown at its full count.
    void moveFromTo(eng::Vec2 from, eng::Vec2 to);
    /// Flies, counts down, and ends the bonus when its time is up or it was ended early.
    void update(float dt) override;
    /// It ignores contacts.
    ContactFilter contactFilter() const override { return kIgnoresContacts; }
    /// A burst balloon ends the shield bonus at the next step; never takes the event.
    bool handleEvent(vlEvent* event) override;

    vlBonusType getBonusType() const { return bonusType; }
    float getDuration() const { return duration; }
    vlSceneTime getStartTime() const { return startTime; }
    /// −1 while the countdown runs; 0 once the bonus was ended early.
    float getEndState() const { return endState; }
    eng::Vec2 getFrom() const { return from; }
    eng::Vec2 getTo() const { return to; }
    eng::Sprite* getIcon() const { return icon; }
    eng::Label* getLabel() const { return label; }

    /// Scene seconds the icon takes to reach its place.
    static constexpr float kFlightTime = 0.3f;

protected:
    vlBonus() = default;

private:
    eng::Vec2 from;
    eng::Vec2 to;
    vlSceneTime startTime = 0;
    float endState = -1;
    float duration = 0;
    vlBonusType bonusType = BonusLens;
    eng::Sprite* icon = nullptr;  // child node
    eng::Label* label = nullptr;  // child node
};
