// vlGun.cpp — the hedge, the installed gun, its shots, its aim and its barrel.
#include "battle/vlGun.h"

#include <numeric>  // accumulate

#include "battle/vlBattleEvent.h"
#include "battle/vlBattleMath.h"
#include "battle/vlPicture.h"
#include "battle/vlScreenScale.h"
#include "eng/Audio.h"
#include "eng/Random.h"
#include "eng/Ref.h"
#include "eng/Sprite.h"
#include "framework/vlGameScene.h"
#include "services/vlUtils.h"

namespace {
// The barrel stands on its foot, at the spot's centre.
const eng::Vec2 kBarrelAnchor(0.5f, 0.01f);
// A ready gun shoots on a draw above this (of 0 to 99): 19 in 100.
constexpr long kShotChance = 80;
}  // namespace

vlGun* vlGun::create() { return eng::initAndAutorelease(new vlGun()); }

// The hedge is held in barrel until setActive() replaces it, so the methods that turn or repaint
// barrel first check active.
bool vlGun::init() {
    vlGameObject::init(nullptr);
    listenEventType(EventGunFired);
    barrel = eng::Sprite::create("hedg.png");
    barrel->setScale(designScale());
    addChild(barrel);
    // The height is read after scaling, so the 0.3 lift follows the size on screen.
    barrel->setPosition(eng::Vec2(0, 0.3f * barrel->getBoundingBox().size.height));
    active = false;
    firing = false;
    return true;
}

// The early return matters: a repeated call would add a second spot.
void vlGun::setActive() {
    if (active) return;
    active = true;
    barrel->removeFromParentAndCleanup(true);
    const float k = designScale();
    eng::Sprite* spot = eng::Sprite::create("gun_spot.png");
    spot->setScale(k);
    spot->setPosition(eng::Vec2(0, 0));
    addChild(spot);
    barrel = eng::Sprite::create("gun_off.png");
    barrel->setScale(k);
    barrel->setAnchorPoint(kBarrelAnchor);
    barrel->setPosition(eng::Vec2(0, 0));
    addChild(barrel);  // over the spot
}

// A gun without a scene reads time 0.
vlSceneTime vlGun::now() const { return scene ? scene->getGameTime() : 0.0; }

bool vlGun::handleEvent(vlEvent* event) {
    if (!active || !event || event->type != EventGunFired) return false;
    const vlSceneTime time = now();
    // The interval is tested first, so a number is drawn only once the gun is ready. A failed draw
    // leaves lastShotTime alone, and the next event may try again at once.
    if (sceneSecondsBetween(lastShotTime, time) > kShotInterval && eng::Random::next() % 100 > kShotChance) {
        lastShotTime = time;
        const std::string sound =
            "gun_shoot_0" + toString(static_cast<int>(1 + eng::Random::next() % 2)) + ".mp3";
        eng::Audio::instance().playEffect(sound, false, 1, 0, 1);
        // Draws 51 to 99 pick the first flash picture, 0 to 50 the second.
        showImage(barrel, eng::Random::next() % 100 > 50 ? "gun_on_01.png" : "gun_on_02.png");
        firing = true;
    }
    return false;
}

void vlGun::setPointToView(eng::Vec2 p) {
    if (!active) return;
    // The gun stands in the scene through its parent.
    const eng::Vec2 parentAt = getParent() ? getParent()->getPosition() : eng::Vec2();
    const float degrees = aimDegrees(getPosition() + parentAt, p);
    const vlSceneTime time = now();
    if (sceneSecondsBetween(lastAimTime, time) > kAimInterval &&
        sceneSecondsBetween(lastShotTime, time) < kFlashSeconds) {
        // update() shares this timer, so each sample also puts off the first step back to upright
        // by 0.4 s.
        lastAimTime = time;
        pushAngle(degrees);
    }
}

void vlGun::update(float dt) {
    vlGameObject::update(dt);
    if (!active) return;
    const vlSceneTime time = now();
    if (sceneSecondsBetween(lastShotTime, time) > kFlashSeconds) {
        // The flag lets the unlit picture be set once after a shot, not on every frame.
        if (firing) {
            showImage(barrel, "gun_off.png");
            firing = false;
        }
        if (sceneSecondsBetween(lastAimTime, time) > kReturnInterval) {
            lastAimTime = time;
            // Each zero replaces one sample: ten samples of 30 degrees average 30, then 27 after
            // one zero, and 0 after ten.
            pushAngle(0);
        }
    }
    // The division is by all ten slots, and unused ones hold 0, so the first samples after
    // installation turn the barrel only part of the way.
    barrel->setRotation(std::accumulate(angles.begin(), angles.end(), 0.0f) / kAngleCount);
}

void vlGun::pushAngle(float degrees) {
    // The slot at angleIndex holds the oldest angle, which is overwritten; after slot 9 the index
    // returns to 0.
    angles[static_cast<size_t>(angleIndex)] = degrees;
    angleIndex = (angleIndex + 1) % kAngleCount;
}
