// vlAerostat.cpp — the balloon's rise, post, sinking, burst and reset.
#include "battle/vlAerostat.h"

#include "battle/vlBattleEvent.h"
#include "battle/vlContactKind.h"
#include "battle/vlScreenScale.h"
#include "eng/Random.h"
#include "eng/Ref.h"
#include "eng/Sprite.h"
#include "framework/vlEventManager.h"
#include "services/vlUtils.h"

namespace {
constexpr float kPostAboveHouse = 0.05f;  // × H
constexpr float kClimb = 0.1f;            // × H: from below the post
constexpr float kStartScale = 0.5f;
}  // namespace

vlAerostat* vlAerostat::create() { return eng::initAndAutorelease(new vlAerostat()); }

bool vlAerostat::init() {
    initFlying();
    addPicture("balloon0" + toString(static_cast<int>(eng::Random::next() % 2 + 1)) + ".png", designScale());
    setFlyingType(FlyingAerostat);
    setContentSize(sprite->getBoundingBox().size);
    velocity.y = battleWinSize().height / 18;
    startTime = -1;
    listenEventType(EventBattleReset);
    return true;
}

void vlAerostat::moveTo(eng::Vec2 housePoint) {
    const float h = battleWinSize().height;
    target = eng::Vec2(housePoint.x, housePoint.y + h * kPostAboveHouse);
    setPosition(eng::Vec2(target.x, target.y - h * kClimb));
    setScale(kStartScale);
}

void vlAerostat::update(float dt) {
    const vlSceneTime now = sceneTime();
    if (startTime == -1) startTime = now;
    const float age = sceneSecondsBetween(startTime, now);
    const float h = battleWinSize().height;
    if (age > kLifetime) {
        const float f = 1 - (age - kLifetime);
        setPosition(eng::Vec2(getPositionX(), getPositionY() - velocity.y * dt));
        setScale(kStartScale - kStartScale * (age - kLifetime));
        if (f <= 0) destroy();  // its time is up: the shield bonus ends by its own timer
    } else if (getPositionY() < target.y) {
        const float p = (getPositionY() - (target.y - h * kClimb)) / (h * kClimb);
        setPosition(eng::Vec2(getPositionX(), getPositionY() + velocity.y * dt));
        setScale(kStartScale + kStartScale * p);
    }
}

void vlAerostat::intersectWithObject(vlGameObject* other) {
    // A bomb shot down still reports its last movement before it explodes: it breaks nothing,
    // as it breaks no house.
    if (!vlFlying::isArmedBomb(other)) return;
    addSceneEffect("smokeHouseBang.plist", kBurstZ);
    burst();
}

bool vlAerostat::reactsToContactWith(vlGameObject* other) const {
    return isFlyingOfType(other, FlyingBullet);
}

vlGameObject::ContactFilter vlAerostat::contactFilter() const {
    return {vlContactKind::kBalloon, vlContactKind::kBomb};
}

bool vlAerostat::handleEvent(vlEvent* event) {
    if (event && event->type == EventBattleReset) burst();
    return false;
}

void vlAerostat::burst() {
    // A balloon already on its way out (burst by a bomb, or its minute up) is not reported
    // again when a reset reaches it before the scene has swept it.
    if (isDestroyed()) return;
    destroy();
    vlEventManager::instance()->sendEvent(EventBalloonDestroyed);
}
