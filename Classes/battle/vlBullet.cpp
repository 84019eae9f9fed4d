// vlBullet.cpp — the bomb's set-up, fall, movement reports, contacts and explosion.
#include "battle/vlBullet.h"

#include "battle/vlBattleMath.h"
#include "battle/vlBattleState.h"
#include "battle/vlContactKind.h"
#include "battle/vlHouseBlock.h"
#include "battle/vlScreenScale.h"
#include "eng/Audio.h"
#include "eng/Random.h"
#include "eng/Ref.h"
#include "eng/Sprite.h"
#include "framework/vlGameScene.h"
#include "services/vlUtils.h"

namespace {
constexpr float kHealth = 175;
}  // namespace

vlBullet* vlBullet::create(eng::Vec2 from, eng::Vec2 v) {
    return eng::initAndAutorelease(new vlBullet(), [&](vlBullet* bomb) { return bomb->init(from, v); });
}

bool vlBullet::init(eng::Vec2 from, eng::Vec2 v) {
    initFlying();
    setFlyingType(FlyingBullet);
    health = kHealth;
    velocity = v;
    addPicture("bomb.png", designScale());
    enlargeForSmallScreen(sprite);
    // The hit box is the middle of the picture, smaller than what is drawn.
    const eng::Size drawn = sprite->getBoundingBox().size;
    setContentSize(eng::Size(drawn.width * 0.5f, drawn.height * 0.5f));
    setPosition(from);
    useColorTone();
    // The remainder plus one is 1 or 2, so both bomb_flight_01.mp3 and bomb_flight_02.mp3 must
    // exist.
    const std::string sound =
        "bomb_flight_0" + toString(static_cast<int>(eng::Random::next() % 2 + 1)) + ".mp3";
    soundId = eng::Audio::instance().playEffect(sound, false, 1, 0, 1);
    return true;
}

void vlBullet::update(float dt) {
    // Speed changes before position, so the move uses the new speed: with dt 0.1, velocity.y first
    // drops by 15.
    velocity.y -= kGravity * dt;
    setPosition(getPosition() + velocity * dt);

    tintByHit(122, 122, 90);

    // The picture points down; turn it along the path.
    const float deg = descentDegrees(velocity);
    // The branches mirror each other and meet at 0 for 90 degrees: 60 gives -30 when moving right,
    // 30 when moving left.
    sprite->setRotation(velocity.x > 0 ? deg - 90 : 90 - deg);

    // Timed by the scene's clock rather than by frames, which limits how often contacts are looked
    // for.
    if (scene && scene->secondsSince(lastMoveReport) >= kMoveReportInterval) {
        lastMoveReport = scene->getGameTime();
        scene->gameObjectMoved(this);
    }

    if (getPositionY() < -getContentSize().height * 0.5f) destroy();  // between the houses

    const vlBattleState* battle = vlBattleState::of(this);
    // Must stay ahead of the health test below: destroyBullet() only zeroes health, and that test
    // then explodes the bomb in this same step. Having no battle state counts as no battle
    // running.
    if (!battle || !battle->isRunning() || battle->isTutorialShown()) destroyBullet();

    if (health <= 0) explode();
}

void vlBullet::explode() {
    if (soundId != eng::Audio::noEffectId()) {
        eng::Audio::instance().stopEffect(soundId);
        soundId = eng::Audio::noEffectId();
    }
    destroy();
    addSceneEffect("smokeBulletBang.plist", kExplosionZ);
}

// Calls destroy() and not explode(), so no second blast is drawn over the one the house or balloon
// shows.
void vlBullet::intersectWithObject(vlGameObject* other) {
    if (reactsToContactWith(other)) destroy();
}

bool vlBullet::reactsToContactWith(vlGameObject* other) const {
    return other && (other->getTypeId() == vlHouseBlock::typeId() || isFlyingOfType(other, FlyingAerostat));
}

vlGameObject::ContactFilter vlBullet::contactFilter() const {
    // These bits must match reactsToContactWith(): a new kind of target has to be added in both
    // places.
    return {vlContactKind::kBomb, vlContactKind::kHouse | vlContactKind::kBalloon};
}

// Only the power is doubled, 70 becoming 140; the base class applies the hit, and update()
// explodes the bomb once health is gone.
bool vlBullet::damage(vlCircle circle, float power, float dt) {
    const vlBattleState* battle = vlBattleState::of(this);
    if (battle && battle->isBonusActive(BonusTarget)) power *= 2;
    return vlFlying::damage(circle, power, dt);
}

void vlBullet::destroyBullet() { health = 0; }
