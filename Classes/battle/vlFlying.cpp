// vlFlying.cpp — the damage rule, the live count per kind and the picture helpers.
#include "battle/vlFlying.h"

#include "battle/vlContactKind.h"
#include "battle/vlPicture.h"
#include "battle/vlSceneEffect.h"
#include "eng/ShaderProgram.h"
#include "eng/Sprite.h"
#include "framework/vlGameScene.h"
#include "services/vlKnownCast.h"

// Holds what flying objects share: the hit test, the tally of live objects per kind, and the
// picture helpers. An object is prepared by initFlying and enters the tally through setFlyingType;
// its destructor takes it out again. Each call to damage on a live, damageable object rewrites
// hitFactor and underAttack, and tintByHit later turns hitFactor into a colour, so the tint
// follows the latest call.
const char* const vlFlying::kTypeTag = "FlyingType";

namespace {
const char* const kColorToneProgram = "colorTone";
}  // namespace

std::map<FlyingType, int>& vlFlying::countFlingObj() {
    static auto* counts = new std::map<FlyingType, int>();
    return *counts;
}

vlFlying::~vlFlying() {
    if (!counted) return;
    auto it = countFlingObj().find(flyingType);
    if (it != countFlingObj().end() && it->second > 0) --it->second;
}

void vlFlying::randPosUnderAttack() {}

vlGameObject::ContactFilter vlFlying::contactFilter() const {
    switch (flyingType) {
        case FlyingBullet:
            return {vlContactKind::kBomb, 0};
        case FlyingAerostat:
            return {vlContactKind::kBalloon, 0};
        default:
            return kIgnoresContacts;
    }
}

bool vlFlying::damage(vlCircle circle, float power, float dt) {
    if (health <= 0) return false;
    if (!damageable) return false;
    const eng::Vec2 offset = getPosition() - circle.center;
    const float d = offset.length();
    if (d < circle.radius) {
        // Here d is below the radius, so the radius is above zero and the factor lies in (0, 1].
        // With radius 100, distance 25 and power 200, the factor is 0.75 and 0.1 s costs 15 hit
        // points.
        hitFactor = (circle.radius - d) / circle.radius;
        health -= power * hitFactor * dt;
        // The killing hit clears this flag yet still returns true, so the caller must read health
        // to notice a kill.
        underAttack = health > 0;
        return true;
    }
    hitFactor = 0;
    underAttack = false;
    return false;
}

void vlFlying::initFlying() {
    vlGameObject::init(nullptr);
    setType(kTypeTag);
    score = 0;
    sprite = nullptr;
    damageable = true;
}

void vlFlying::setFlyingType(FlyingType kind) {
    // Every object names its kind once; should one name another, its count moves with it so
    // the kind it left is not counted one too many for the rest of the process.
    if (counted) {
        // When the same kind is named again, this decrement and the increment below cancel out.
        int& previous = countFlingObj()[flyingType];
        if (previous > 0) --previous;
    }
    flyingType = kind;
    ++countFlingObj()[kind];
    counted = true;
}

int vlFlying::getCountObjByType(FlyingType kind) {
    // A lookup with find adds no entry for a kind that was never counted.
    auto it = countFlingObj().find(kind);
    return it == countFlingObj().end() ? 0 : it->second;
}

vlSceneTime vlFlying::sceneTime() const { return scene ? scene->getGameTime() : 0.0; }

eng::Sprite* vlFlying::addPicture(const std::string& fileName, float scale) {
    sprite = eng::Sprite::create(fileName);
    sprite->setScale(scale);
    addChild(sprite);
    return sprite;
}

void vlFlying::useColorTone() {
    if (!sprite) return;
    sprite->setColor(eng::Color3B(0, 0, 0));
    // The battle keeps the program in the cache; without it the picture draws as usual.
    sprite->setShaderProgram(eng::ProgramCache::instance().getProgram(kColorToneProgram));
}

void vlFlying::tintByHit(float r, float g, float b) {
    if (!sprite) return;
    // The factor is at most 1, so arguments from 0 to 255 fit a byte; 200 at factor 0.5 gives 100.
    sprite->setColor(eng::Color3B(static_cast<uint8_t>(hitFactor * r), static_cast<uint8_t>(hitFactor * g),
                                  static_cast<uint8_t>(hitFactor * b)));
}

eng::ParticleSystem* vlFlying::addSceneEffect(const std::string& plistName, int z) {
    return addEffectToScene(scene, plistName, getPosition(), z);
}

void vlFlying::showImage(const std::string& fileName) { ::showImage(sprite, fileName); }

int vlFlying::typeId() {
    static const int id = typeIdOf(kTypeTag);
    return id;
}

bool vlFlying::isFlyingOfType(vlGameObject* other, FlyingType kind) {
    if (!other || other->getTypeId() != typeId()) return false;
    auto* flying = vlKnownCast<vlFlying>::from(other);
    return flying && flying->flyingType == kind;
}

bool vlFlying::isArmedBomb(vlGameObject* other) {
    if (!isFlyingOfType(other, FlyingBullet)) return false;
    // isFlyingOfType has already rejected null and other types, so the cast result is used
    // unchecked.
    const vlFlying* bomb = vlKnownCast<vlFlying>::from(other);
    return bomb->damageable && bomb->health > 0;
}
