// vlHouseBlock.cpp — building a house floor by floor, growing it, and a bomb's hit.
#include "battle/vlHouseBlock.h"

#include <algorithm>  // stable_sort

#include "battle/vlBattleEvent.h"
#include "battle/vlContactKind.h"
#include "battle/vlFlying.h"
#include "battle/vlSceneEffect.h"
#include "battle/vlScreenScale.h"
#include "battle/vlTrash.h"
#include "eng/Action.h"
#include "eng/Audio.h"
#include "eng/Device.h"
#include "eng/ParticleSystem.h"
#include "eng/Random.h"
#include "eng/Ref.h"
#include "eng/Sprite.h"
#include "eng/Texture.h"
#include "framework/vlEventManager.h"
#include "framework/vlGameScene.h"
#include "services/vlSaves.h"
#include "services/vlUtils.h"

const char* const vlHouseBlock::kTypeTag = "HouseBlockType";

namespace {
// The roof pictures: the top floor of the middle house and of the side houses.
constexpr int kMiddleRoofImage = 5;
constexpr int kSideRoofImage = 4;
// Where the ground floor stands: this share of its own height above the house's origin.
constexpr float kMiddleGroundLift = 0.097f;
constexpr float kSideGroundLift = 0.5f;
// The box: this share of the ground floor's width, and of its height per floor.
constexpr float kBoxWidthShare = 0.9f;
constexpr float kBoxFloorShare = 0.8f;
constexpr float kBoxFloorShareAfterBonus = 0.75f;
// Growing between battles.
constexpr float kRoofRiseSeconds = 0.4f;
constexpr float kNewFloorFadeSeconds = 0.2f;
// A floor's fall, in the hand: short enough not to blur into the next one.
constexpr int kFloorLossBuzzMs = 60;
}  // namespace

bool spriteSortHeight(const eng::Sprite* a, const eng::Sprite* b) {
    return a->getLocalZOrder() < b->getLocalZOrder();
}

vlHouseBlock* vlHouseBlock::create(int index, int n) {
    return eng::initAndAutorelease(new vlHouseBlock(),
                                   [&](vlHouseBlock* house) { return house->init(index, n); });
}

bool vlHouseBlock::init(int index, int n) {
    houseIndex = index;
    vlGameObject::init(nullptr);
    maxFloors = static_cast<float>(isMiddle() ? n : n - 1);
    setType(kTypeTag);
    for (int i = 0; i < maxFloors; ++i) addFlorToStage(i);
    setBoxForFloors(kBoxFloorShare);
    return true;
}

void vlHouseBlock::addFlorToStage(int i) {
    // A floor stands on the one below it: there must be one (or it is the ground floor).
    if (i < 0 || i > getFloorsCount()) return;
    const bool top = i + 1 == maxFloors;
    const int image = top ? (isMiddle() ? kMiddleRoofImage : kSideRoofImage) : i + 1;
    const float k = designScale();
    eng::Sprite* floor = eng::Sprite::create((isMiddle() ? "level0" : "level1") + toString(image) + ".png");
    floor->setScale(k);
    if (i == 0) {
        // The ground rule wins for a one-floor house, whose only floor is the roof picture.
        const float h = floor->getBoundingBox().size.height;
        floor->setPosition(eng::Vec2(0, 0.5f * (isMiddle() ? kMiddleGroundLift : kSideGroundLift) * h));
    } else {
        // The x offsets are absolute, and measured by the height of the floor below.
        const eng::Sprite* below = floors[static_cast<size_t>(i - 1)];
        const float hp = below->getBoundingBox().size.height;
        const float yp = below->getPositionY();
        float x = 0, rise = 0.5f;
        if (isMiddle()) {
            x = top ? -0.07f : -0.03f;
            rise = 0.555f;
        } else if (top) {
            x = isRight() ? -0.03f : 0.03f;
            rise = 0.48f;
        }
        floor->setPosition(eng::Vec2(x * hp, yp + rise * hp));
    }
    if (isRight()) floor->setScaleX(-k);
    addChild(floor, i);
    floors.push_back(floor);
    std::stable_sort(floors.begin(), floors.end(), spriteSortHeight);
}

bool vlHouseBlock::addFlor() {
    const int standing = getFloorsCount();
    if (standing >= maxFloors) return false;
    addFlorToStage(standing);
    setBoxForFloors(kBoxFloorShareAfterBonus);
    return true;
}

void vlHouseBlock::changeHeight(int n) {
    const float size = static_cast<float>(isMiddle() ? n : n - 1);
    // A house never shrinks between battles: the next battle builds it afresh at its size.
    if (size <= maxFloors) return;
    const float previous = maxFloors;
    maxFloors = size;
    // A house that is not whole has lost its roof: it just becomes a floor taller, and the
    // floor bonus can build it up to its new size.
    if (getFloorsCount() != previous || floors.empty()) return;
    const int oldTop = static_cast<int>(previous) - 1;
    eng::Sprite* roof = floors[static_cast<size_t>(oldTop)];
    roof->setLocalZOrder(static_cast<int>(size));
    // The new floor goes under the roof, on the floor below the roof.
    addFlorToStage(oldTop);
    eng::Sprite* added = floors[static_cast<size_t>(oldTop)];
    const float lift = (isMiddle() ? 0.55f : 0.5f) * added->getBoundingBox().size.height;
    roof->runAction(
        eng::MoveTo::create(kRoofRiseSeconds, eng::Vec2(roof->getPositionX(), roof->getPositionY() + lift)));
    added->setOpacity(0);
    added->runAction(eng::FadeIn::create(kNewFloorFadeSeconds));
    // The box grows with the house, as when it was built.
    setBoxForFloors(kBoxFloorShare);
}

eng::Vec2 vlHouseBlock::getTopPos() const {
    const eng::Rect box = getBoundingBox();
    return eng::Vec2(getPositionX(), box.origin.y + box.size.height);
}

bool vlHouseBlock::reactsToContactWith(vlGameObject* other) const {
    return vlFlying::isFlyingOfType(other, FlyingBullet);
}

int vlHouseBlock::typeId() {
    static const int id = typeIdOf(kTypeTag);
    return id;
}

vlGameObject::ContactFilter vlHouseBlock::contactFilter() const {
    return {vlContactKind::kHouse, vlContactKind::kBomb};
}

void vlHouseBlock::intersectWithObject(vlGameObject* other) {
    if (!vlFlying::isArmedBomb(other)) return;
    if (floors.empty()) return;

    eng::Sprite* top = floors.back();
    showFloorLoss(top->getPosition() + getPosition());
    top->removeFromParentAndCleanup(true);
    floors.pop_back();
    setBoxForFloors(kBoxFloorShare);

    const std::string sound =
        "house_explosion_0" + toString(static_cast<int>(1 + eng::Random::next() % 2)) + ".mp3";
    eng::Audio::instance().playEffect(sound, false, 1, 0, 1);
    if (vlSaves::getVibrationOn()) eng::vibrate(kFloorLossBuzzMs);  // felt in the hand too
    // Every floor lost is reported: the battle counts the floors left with it.
    vlEventManager::instance()->sendEvent(EventFloorLost);
}

void vlHouseBlock::showFloorLoss(eng::Vec2 at) {
    if (!scene) return;
    addEffectToScene(scene, "smokeHouseBang.plist", at, kSmokeZ);
    for (const char* piece : {"thrash01.png", "thrash02.png", "thrash03.png"}) {
        if (eng::ParticleSystem* debris = addEffectToScene(scene, "thrash.plist", at, kDebrisZ))
            debris->setTexture(eng::TextureCache::instance().addImage(piece));
    }

    const eng::Sprite* ground = floors.front();
    const float hb = ground->getBoundingBox().size.height;
    const float wc = ground->getContentSize().width;
    const long r1 = eng::Random::next() % 100;
    const long r2 = eng::Random::next() % 100;
    const float u = hb * 0.3f * static_cast<float>(r1) / 100;
    const eng::Vec2 layer = getParent() ? getParent()->getPosition() : eng::Vec2();
    const eng::Vec2 pile(layer.x + getPositionX() + wc * (static_cast<float>(r2) * 0.6f / 100 - 0.3f),
                         layer.y + getPositionY() + u);
    // 39 − 9 × u / (0.3 hb), written with r1 so that a picture of no height divides nothing.
    const int z = static_cast<int>(kPileFrontZ - (kPileFrontZ - kPileBackZ) * static_cast<float>(r1) / 100);
    scene->addGameObject(vlTrash::create(pile), z);
}

void vlHouseBlock::setBoxForFloors(float heightShare) {
    if (floors.empty()) {
        setContentSize(eng::Size());  // out of contacts from now on
        return;
    }
    const eng::Size ground = floors.front()->getBoundingBox().size;
    setContentSize(eng::Size(kBoxWidthShare * ground.width,
                             heightShare * ground.height * static_cast<float>(getFloorsCount())));
}
