// vlFlying.h — everything that moves in the sky: a game object with a kind, hit points, a
// picture, a velocity, a score value and the damage rule by which the searchlight hurts it.
//
// The battle calls damage() on every flying object each frame with the circle where the
// beam ends; the answer says whether the object was hit. Each kind's live objects are
// counted for the whole process (bombers look at the count of bombs before dropping one): an
// object counts from setFlyingType() until it is deleted.
// Depends on framework/vlGameObject.h, FlyingType.h, vlCircle.h.
#pragma once

#include <map>
#include <string>

#include "battle/FlyingType.h"
#include "battle/vlCircle.h"
#include "eng/Types.h"
#include "framework/vlGameObject.h"

namespace eng {
class Sprite;
class ParticleSystem;
}  // namespace eng

/// The base of aircraft, bombs, balloons, explosion clouds, crates and friendly fighters.
class vlFlying : public vlGameObject {
public:
    /// Leaves the live count of its kind (never below 0).
    ~vlFlying() override;

    /// Jolts the object when flak bursts at it; nothing in the base.
    virtual void randPosUnderAttack();
    /// The fire of `power` hit points per second at the circle's centre, falling off to
    /// nothing at its rim, for `dt` seconds. True when the object was hit (the killing hit
    /// included); a dead or undamageable object is not hit and keeps its last hit state.
    virtual bool damage(vlCircle circle, float power, float dt);
    /// A bomb or a balloon is that kind (houses and balloons meet bombs); the rest is nothing
    /// in particular. A flying object reacts to no contact: a kind that reacts to some
    /// overrides this with reactsToContactWith and intersectWithObject, or the scene never
    /// reports them. The kind is named before the object joins a scene.
    ContactFilter contactFilter() const override;

    /// Common set-up, first in every flying object's initialisation: an empty description,
    /// the tag "FlyingType", score 0, no picture, damageable.
    void initFlying();
    /// Stores the kind and counts the object among the live ones of that kind.
    void setFlyingType(FlyingType type);
    /// How many objects of `type` are alive (0 for a kind never made).
    static int getCountObjByType(FlyingType type);
    void setUnderAttack(bool attacked) { underAttack = attacked; }

    FlyingType getFlyingType() const { return flyingType; }
    float getLifeTime() const { return lifeTime; }
    float getHealth() const { return health; }
    void setHealth(float hitPoints) { health = hitPoints; }
    /// The picture (a child of the object), or null.
    eng::Sprite* getSprite() const { return sprite; }
    eng::Vec2 getVelocity() const { return velocity; }
    void setVelocity(eng::Vec2 v) { velocity = v; }
    /// The points credited for the hit that brings health to 0 or below.
    int getScore() const { return score; }
    bool isUnderAttack() const { return underAttack; }
    /// How close the last hit was to the circle's centre, 0..1; 0 after a miss.
    float getHitFactor() const { return hitFactor; }
    bool isDamageable() const { return damageable; }
    void setDamageable(bool on) { damageable = on; }
    /// Whether `other` is a bomb that can still do harm: not shot down (it explodes in its
    /// step, after its last movement report) and not made harmless by a battle reset.
    static bool isArmedBomb(vlGameObject* other);
    /// Whether `other` is a flying object of `kind`.
    static bool isFlyingOfType(vlGameObject* other, FlyingType kind);
    /// The number of kTypeTag (vlGameObject::typeIdOf).
    static int typeId();

    /// The kind's tag shared by every flying object.
    static const char* const kTypeTag;

protected:
    vlFlying() = default;

    /// The scene's clock, 0 while the object is in no scene.
    vlSceneTime sceneTime() const;
    /// Makes the picture from `fileName` at `scale`, adds it as a child and keeps it in sprite.
    eng::Sprite* addPicture(const std::string& fileName, float scale);
    /// Draws the picture through the battle's "colorTone" program, starting untinted (black
    /// adds nothing there).
    void useColorTone();
    /// Shows the whole image `fileName` in the picture (kept as it was when it is missing).
    void showImage(const std::string& fileName);
    /// Tints the picture by the last hit: (r, g, b) × hitFactor.
    void tintByHit(float r, float g, float b);
    /// A particle effect at the object's position, added to the scene at `z`; it removes
    /// itself when finished. Null when the object is in no scene or the effect is missing.
    eng::ParticleSystem* addSceneEffect(const std::string& plistName, int z);

    FlyingType flyingType = FlyingBigBomber;
    float lifeTime = 0;
    float health = 0;
    eng::Sprite* sprite = nullptr;  // child node
    eng::Vec2 velocity;
    int score = 0;
    bool underAttack = false;
    float hitFactor = 0;
    bool damageable = false;

private:
    // Lives for the whole process (never freed, so objects deleted at exit still find it).
    static std::map<FlyingType, int>& countFlingObj();
    // Whether this object is in the live count, so that only what was counted is taken back.
    bool counted = false;
};
