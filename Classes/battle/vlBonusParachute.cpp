// vlBonusParachute.cpp — the crate's content, its looks, its fall, and its opening.
#include "battle/vlBonusParachute.h"


#include "battle/vlBattleEvent.h"
#include "battle/vlBonus.h"
#include "battle/vlSavedLevels.h"
#include "battle/vlScreenScale.h"
#include "eng/Random.h"
#include "eng/Ref.h"
#include "eng/Sprite.h"
#include "eng/Trig.h"  // the same sine and cosine in every build
#include "framework/vlEventManager.h"

namespace {
constexpr float kFallSpeed = 1.0f / 15;  // × H per second at the start
constexpr float kGravity = 30;           // the parachute holds it back
constexpr float kSwingDegrees = 8;
constexpr float kSwingRate = 2;  // radians per scene second
const eng::Vec2 kBoxAnchor(0.5f, 0.3f);
constexpr float kIconBelow = 0.1f;  // × the box's height
constexpr float kIconScale = 0.5f;  // × k
constexpr float kCommonDraws = 92;  // r up to this falls in the levels' common share
constexpr int kKindsAtTop = 8;      // from this level on every kind is as likely
}  // namespace

vlBonusParachute* vlBonusParachute::create() { return eng::initAndAutorelease(new vlBonusParachute()); }

vlBonusType vlBonusParachute::contentFor(int r, int supportLevel) {
    const int level = vlSavedLevels::clampLevel(supportLevel, vlSavedLevels::kMaxSupportLevel);
    const float draw = static_cast<float>(r);
    if (level >= kKindsAtTop)
        return static_cast<vlBonusType>(static_cast<int>(static_cast<double>(draw) / 12.5));
    // Kinds 0 to the level share the first 93 draws; the last seven give one rarer kind each.
    if (draw <= kCommonDraws)
        return static_cast<vlBonusType>(static_cast<unsigned>(draw / (100 / (level + 1))));
    return static_cast<vlBonusType>(static_cast<unsigned>(draw - kCommonDraws));
}

bool vlBonusParachute::init() {
    initFlying();
    const eng::Size win = battleWinSize();
    health = kHealth;
    velocity = eng::Vec2(0, -win.height * kFallSpeed);

    bonusType = contentFor(static_cast<int>(eng::Random::next() % 100), vlSavedLevels::getSupportLevel());
    startTime = -1;
    openTime = -1;
    setFlyingType(FlyingBonusParachute);

    addPicture("box.png", designScale());
    sprite->setAnchorPoint(kBoxAnchor);
    const eng::Size box = sprite->getBoundingBox().size;
    // The icon hangs from the crate, not the box, so the glow leaves it alone.
    eng::Sprite* icon = eng::Sprite::create(vlBonus::getBonusTextureName(bonusType));
    icon->setPosition(eng::Vec2(0, -box.height * kIconBelow));
    icon->setScale(designScale() * kIconScale);
    addChild(icon);
    useColorTone();

    setContentSize(eng::Size(box.width * 0.5f, box.height * 0.5f));
    const float across = 0.1f + static_cast<float>(eng::Random::next() % 100) * 0.8f / 100;
    setPosition(eng::Vec2(win.width * across, win.height + getContentSize().height * 0.5f));
    return true;
}

void vlBonusParachute::update(float dt) {
    const vlSceneTime now = sceneTime();
    if (startTime == -1) startTime = now;
    tintByHit(90, 122, 90);
    setRotation(eng::sine(kSwingRate * sceneSecondsBetween(startTime, now)) * kSwingDegrees);
    velocity.y -= kGravity * dt;
    setPosition(eng::Vec2(getPositionX(), getPositionY() + velocity.y * dt));

    if (health <= 0 && openTime == -1) {
        openTime = now;
        addSceneEffect("smokeBonusBang.plist", kPuffZ);
    }
    if (health <= 0 && sceneSecondsBetween(openTime, now) > kOpenDelay) {
        vlEventManager::instance()->sendEvent(
            new vlEventBonusDropped(bonusType, getPositionX(), getPositionY()));
        destroy();
    }
    if (getPositionY() < -getContentSize().height * 0.5f && openTime == -1) destroy();
}
