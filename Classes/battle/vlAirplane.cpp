// vlAirplane.cpp — the aircraft factory, the aircraft damage rule and the flak jolt.
#include "battle/vlAirplane.h"

#include <algorithm>  // max
#include <cstdlib>    // lrand48

#include "battle/vlBattleState.h"
#include "battle/vlScreenScale.h"
#include "eng/ParticleSystem.h"
#include "eng/Ref.h"
#include "eng/Sprite.h"

namespace {
// A shot-down aircraft falls behind the ground strip and the houses.
constexpr int kFallingZ = 9;
constexpr float kFallingSpeedUp = 1.3f;
}  // namespace

vlAirplane* vlAirplane::create(FlyingType type) {
    // The four aircraft classes plug in here by kind; until they exist no kind is built.
    switch (type) {
        default:
            return nullptr;
    }
}

vlAirplane* vlAirplane::createWith(vlAirplane* fresh, FlyingType type) {
    return eng::initAndAutorelease(fresh, [type](vlAirplane* plane) {
        if (!plane->init(type)) return false;
        enlargeForSmallScreen(plane->sprite);
        return true;
    });
}

bool vlAirplane::init(FlyingType) { return true; }

bool vlAirplane::damage(vlCircle circle, float power, float dt) {
    if (const vlBattleState* battle = vlBattleState::of(this)) {
        power += kPowerPerGunLevel * static_cast<float>(battle->getGunLevel());
        if (battle->isBonusActive(BonusCannon)) power += kCannonBonusPower;
    }
    const bool hit = vlFlying::damage(circle, power, dt);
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
    const float offset = static_cast<float>(lrand48() % a) - static_cast<float>(a) * 0.5f;
    if (flyingType == FlyingDivingBomber) {
        flightLine.x = getPositionX() + offset;
        setPosition(eng::Vec2(flightLine.x, getPositionY()));
    } else {
        flightLine.y += offset;
    }
    const float tilt = static_cast<float>(lrand48() % 20) - 10;
    if (sprite) sprite->setRotation(tilt);
}
