// vlAirplane.cpp — the aircraft factory, the aircraft damage rule, the flak jolt, and the
// crossing, bombing and falling the aircraft share.
#include "battle/vlAirplane.h"

#include <algorithm>  // max

#include "battle/vlAircraftKind.h"
#include "battle/vlBattleEvent.h"
#include "battle/vlBattleMath.h"
#include "battle/vlBattleState.h"
#include "battle/vlBullet.h"
#include "battle/vlScreenScale.h"
#include "eng/Audio.h"
#include "eng/ParticleSystem.h"
#include "eng/Random.h"
#include "eng/Ref.h"
#include "eng/Sprite.h"
#include "framework/vlEventManager.h"
#include "framework/vlGameScene.h"

namespace {
// A shot-down aircraft falls behind the ground strip and the houses.
constexpr int kFallingZ = 9;
// Applied once, at the killing hit, and to the speed across only: 100 points per second becomes
// 130 in either direction.
constexpr float kFallingSpeedUp = 1.3f;
// Bombs that may fall at once.
constexpr int kMostBombs = 2;
// The hit tint: the closer to the circle's centre, the more yellow.
constexpr float kTintRed = 122, kTintGreen = 122, kTintBlue = 90;
}  // namespace

vlAirplane* vlAirplane::create(FlyingType type) {
    const vlAircraftKind* kind = vlAircraftKind::find(type);
    // This lookup is the only check of the type: takeKind() and beginCrossing() dereference their
    // row without testing it, so a type outside the table has to stop here, before anything is
    // allocated.
    return kind ? createWith(kind->make(), type) : nullptr;
}

vlAirplane* vlAirplane::createWith(vlAirplane* fresh, FlyingType type) {
    return eng::initAndAutorelease(fresh, [type](vlAirplane* plane) {
        if (!plane->init(type)) return false;
        // Enlarging comes after init() because enterFromSide() takes the box from the picture;
        // done earlier, it would widen the box too.
        enlargeForSmallScreen(plane->sprite);
        return true;
    });
}

bool vlAirplane::init(FlyingType) { return true; }

bool vlAirplane::damage(vlCircle circle, float power, float dt) {
    // At gun level 3 with the cannon bonus the power grows by 3 × 20 + 150 = 210. Without a battle
    // state it stays as passed in.
    if (const vlBattleState* battle = vlBattleState::of(this)) {
        power += kPowerPerGunLevel * static_cast<float>(battle->getGunLevel());
        if (battle->isBonusActive(BonusCannon)) power += kCannonBonusPower;
    }
    const bool hit = vlFlying::damage(circle, power, dt);
    // Must run once per aircraft: a second pass would add another smoke trail and multiply the
    // speed again.
    if (hit && health <= 0) {
        // The smoke is the aircraft's child, so it trails the falling aircraft.
        if (eng::ParticleSystem* smoke = eng::ParticleSystem::create("smokeBly.plist")) {
            smoke->setPosition(eng::Vec2(0, 0));
            addChild(smoke);
        }
        if (getParent()) setLocalZOrder(kFallingZ);
        velocity.x *= kFallingSpeedUp;
        if (flyingType == FlyingFighter) showImage("fighter02.png");
    }
    return hit;
}

void vlAirplane::randPosUnderAttack() {
    // A window under 50 points wide would make the range 0; keep at least one value.
    const long a = std::max(1L, static_cast<long>(battleWinSize().width / 50));
    // For a window 1024 wide a is 20, so the offset runs from −10 to 9 points.
    const float offset = static_cast<float>(eng::Random::next() % a) - static_cast<float>(a) * 0.5f;
    if (flyingType == FlyingDivingBomber) {
        flightLine.x = getPositionX() + offset;
        setPosition(eng::Vec2(flightLine.x, getPositionY()));
    } else {
        // Only the line moves here. cruise() takes its y from the line at each step, so the shift
        // shows at the next step and lasts, and repeated jolts add up.
        flightLine.y += offset;
    }
    const float tilt = static_cast<float>(eng::Random::next() % 20) - 10;
    if (sprite) sprite->setRotation(tilt);
}

const vlAircraftKind& vlAirplane::takeKind(FlyingType type) {
    const vlAircraftKind& kind = *vlAircraftKind::find(type);
    health = kind.health;
    score = kind.score;
    return kind;
}

const vlAircraftKind& vlAirplane::beginCrossing(FlyingType type) {
    const vlAircraftKind& kind = *vlAircraftKind::find(type);
    initFlying();
    setFlyingType(type);
    // Draws 51 to 99 enter at the left, the rest at the right.
    fromLeft = eng::Random::next() % 100 > 50;
    // Positive for now, whichever side was drawn; enterFromSide() turns it round for an entry at
    // the right.
    velocity = eng::Vec2(battleWinSize().width * kind.speedTimes / kind.speedOver, 0);
    const float k = designScale();
    addPicture(kind.pictures[0], k);
    if (fromLeft == kind.mirrorWhenFromLeft) sprite->setScaleX(-k);
    const double r = static_cast<double>(eng::Random::next() % 100);
    // With a height of 600, lowest 0.6, span 0.3 and r = 50, the altitude is 600 × 0.75 = 450.
    flightLine.y = static_cast<float>(battleWinSize().height * (kind.lowest + r * kind.span / 100));
    return takeKind(type);
}

void vlAirplane::enterFromSide() {
    // The box has to be set before the start is worked out: half its width puts the aircraft just
    // out of sight, and hasLeftTheSky() uses the same half width at the far edge.
    setContentSize(sprite->getBoundingBox().size);
    const double halfWidth = getContentSize().width * 0.5;
    if (fromLeft) {
        setPosition(eng::Vec2(static_cast<float>(-halfWidth), flightLine.y));
    } else {
        setPosition(eng::Vec2(static_cast<float>(battleWinSize().width + halfWidth), flightLine.y));
        velocity.x = -velocity.x;
    }
    flightLine = getPosition();
    lifeTime = 0;
    useColorTone();
}

void vlAirplane::stepBomber(float dt) {
    lifeTime += dt;
    if (health <= 0) {
        const vlAircraftKind& kind = *vlAircraftKind::find(flyingType);
        stepFallingAcross(dt, kind.fall, kind.crashSound);
        return;
    }
    cruise(dt, 0);
    if (isBombDue()) {
        bombInterval = nextBombInterval();
        // The bomb leaves with the aircraft's own speed across.
        dropBomb(eng::Vec2(velocity.x, 0), getLocalZOrder());
    }
    if (hasLeftTheSky()) {
        destroy();
        // A looped sound would otherwise play on after the aircraft has gone.
        stopFlightSound();
    }
}

float vlAirplane::nextBombInterval() { return bombInterval; }

void vlAirplane::stepFallingAcross(float dt, float acceleration, const char* crashSound) {
    // Reached at every falling step; after the first the id is cleared and the call does nothing.
    stopFlightSound();
    fall(dt, acceleration);
    const float nose = descentDegrees(velocity);
    // Nose down means opposite turns for the two directions of flight, hence the sign.
    if (sprite) sprite->setRotation(velocity.x > 0 ? nose : -nose);
    if (crashBelowBottom()) eng::Audio::instance().playEffect(crashSound, false, 1, 0, 1);
}

void vlAirplane::fall(float dt, float acceleration) {
    // The velocity changes before the move: from level flight, an acceleration of 100 and a step
    // of 0.1 give −10 points per second and a drop of 1 point in that same step.
    velocity.y -= acceleration * dt;
    setPosition(getPosition() + velocity * dt);
}

bool vlAirplane::crashBelowBottom() {
    if (getPositionY() >= -getContentSize().height * 0.5f) return false;
    // The position is still read after this call, so the object has to outlive it.
    destroy();
    vlEventManager::instance()->sendEvent(new vlEventEnemyDown(getPositionX(), getPositionY()));
    return true;
}

void vlAirplane::levelAndTint() {
    // The flak jolt tilts the picture only while the gun hurts the aircraft.
    if (!underAttack && sprite) sprite->setRotation(0);
    tintByHit(kTintRed, kTintGreen, kTintBlue);
}

void vlAirplane::cruise(float dt, float rise) {
    levelAndTint();
    // The altitude is set afresh from the line, not added to the last y, so `rise` does not build
    // up from step to step.
    setPosition(eng::Vec2(getPositionX() + velocity.x * dt, flightLine.y + rise));
}

bool vlAirplane::isBombDue() const {
    // The count covers the bombs of all aircraft. A bomb held back by it stays due and drops once
    // the count allows. vlBattleFlow::reset() clears damageable, so aircraft left over from a
    // battle fly on without bombing.
    return lifeTime - lastBombTime > bombInterval && damageable &&
           getCountObjByType(FlyingBullet) < kMostBombs;
}

void vlAirplane::dropBomb(eng::Vec2 bombVelocity, int z) {
    vlBullet* bomb = vlBullet::create(getPosition(), bombVelocity);
    if (scene) scene->addGameObject(bomb, z);
    // Counted from the drop itself, not from when it fell due, so a delayed bomb is not followed
    // by a quick one to catch up.
    lastBombTime = lifeTime;
}

bool vlAirplane::hasLeftTheSky() const {
    const float halfWidth = getContentSize().width * 0.5f;
    const float x = getPositionX();
    return fromLeft ? x > battleWinSize().width + halfWidth : x < -halfWidth;
}

void vlAirplane::playFlightSound(const std::string& fileName, bool loop) {
    // Overwrites the id, so a flight sound still playing has to be stopped first or it can no
    // longer be reached.
    soundId = eng::Audio::instance().playEffect(fileName, loop, 1, 0, 1);
}

void vlAirplane::stopFlightSound() {
    if (soundId == eng::Audio::noEffectId()) return;
    eng::Audio::instance().stopEffect(soundId);
    soundId = eng::Audio::noEffectId();
}
