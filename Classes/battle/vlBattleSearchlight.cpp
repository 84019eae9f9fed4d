// vlBattleSearchlight.cpp — aiming the beam and circle, and the guns around the station.
#include "battle/vlBattleSearchlight.h"

#include <algorithm>  // clamp

#include "battle/vlBattleMath.h"
#include "battle/vlGameSceneBly.h"
#include "battle/vlGun.h"
#include "battle/vlSavedLevels.h"
#include "battle/vlScreenScale.h"
#include "eng/Sprite.h"
#include "eng/Trig.h"  // the same sine and cosine in every build
#include "services/vlSaves.h"

namespace {
const eng::Vec2 kRayAnchor(0.5f, -0.3f);
const eng::Vec2 kProjectorAnchor(0.5f, 0.01f);

// The six guns around the station: offset by its width and height, scale, and the gun level
// from which each is installed.
struct GunPlace {
    float x, y;  // × the station's width and height
    float scale;
    int fromLevel;
};
constexpr GunPlace kGunPlaces[] = {
    {-0.44f, 0.35f, 1.0f, 0}, {-0.31f, 0.51f, 0.8f, 1}, {-0.20f, 0.60f, 0.6f, 3},
    {0.19f, 0.50f, 0.6f, 4},  {0.29f, 0.45f, 0.8f, 2},  {0.415f, 0.33f, 1.0f, 0},
};
}  // namespace

void vlBattleSearchlight::build(eng::Vec2 head) {
    const eng::Size win = battleWinSize();
    const float k = designScale();
    const eng::Vec2 middle(win.width / 2, win.height / 2);
    ray = battle.addPicture("ray.png", kRayAnchor, head, k, vlGameSceneBly::kZSearchlight);
    projector = battle.addPicture("projector.png", kProjectorAnchor, head, k, vlGameSceneBly::kZSearchlight);
    circle = battle.addPicture("circle.png", eng::Vec2(0.5f, 0.5f), middle, k, vlGameSceneBly::kZSearchlight);
    circleScale = 1;
    aimPoint = middle;
    updateRay(aimPoint);  // straight up
}

void vlBattleSearchlight::buildGuns(const eng::Sprite* station) {
    const eng::Vec2 at = station->getPosition();
    const eng::Size size = station->getBoundingBox().size;
    guns.clear();
    for (const GunPlace& place : kGunPlaces) {
        vlGun* gun = vlGun::create();
        battle.addGameObject(gun, vlGameSceneBly::kZGuns);
        gunLevel = vlSavedLevels::getGunLevel();
        gun->setPosition(eng::Vec2(at.x + place.x * size.width, at.y + place.y * size.height));
        gun->setScale(place.scale);
        if (gunLevel >= place.fromLevel) gun->setActive();
        guns.push_back(gun);
    }
}

void vlBattleSearchlight::upgradeGuns() {
    refreshGunLevel();
    activateGuns();
}

void vlBattleSearchlight::refreshGunLevel() { gunLevel = vlSavedLevels::getGunLevel(); }

void vlBattleSearchlight::activateGuns() {
    for (size_t i = 0; i < guns.size(); ++i) {
        if (gunLevel >= kGunPlaces[i].fromLevel) guns[i]->setActive();  // installed ones stay
    }
}

void vlBattleSearchlight::pointGunsAtLight() {
    for (vlGun* gun : guns) gun->setPointToView(circle->getPosition());
}

vlCircle vlBattleSearchlight::light() const {
    return vlCircle{circle->getPosition(), circle->getBoundingBox().size.width / 2};
}

float vlBattleSearchlight::layBeam(float a, float length) {
    const float h = battleWinSize().height;
    const float degrees = a * kDegreesPerRadian - 90;  // as aimDegrees() turns a picture
    projector->setRotation(degrees);
    ray->setRotation(degrees);
    const float shortest = vlGameSceneBly::kShortestBeam * h, longest = vlGameSceneBly::kLongestBeam * h;
    const float l = std::clamp(length, shortest, longest);
    const float pictureHeight = ray->getContentSize().height;
    if (pictureHeight > 0) ray->setScaleY(vlGameSceneBly::kBeamPictureShare * l / pictureHeight);
    // The circle and the beam's width grow by half from the shortest beam to the longest.
    const float f = designScale() * circleScale * (1 + 0.5f * (l - shortest) / (0.65f * h));
    circle->setScale(f);
    ray->setScaleX(f);
    return l;
}

void vlBattleSearchlight::updateRay(eng::Vec2 p) {
    const eng::Vec2 head = projector->getPosition();
    const float a = aimRadians(head, aimPoint);
    const float reach =
        (circle->getPosition() - head).length() + vlGameSceneBly::kDragGain * (p.y - aimPoint.y);
    const float l = layBeam(a, reach);
    // Along the beam, always above the head.
    circle->setPosition(eng::Vec2(head.x - l * eng::cosine(a), head.y + l * eng::sine(a)));
}

void vlBattleSearchlight::rayLookTo(eng::Vec2 p) {
    circle->setPosition(p);
    const eng::Vec2 head = projector->getPosition();
    layBeam(aimRadians(head, p), (head - p).length());
}

void vlBattleSearchlight::aimDirectly(eng::Vec2 p) {
    const eng::Vec2 head = projector->getPosition();
    const float a = aimRadians(head, p);
    const float l = layBeam(a, (head - p).length());
    // As a drag places it: along the beam, within its lengths, always above the head.
    circle->setPosition(eng::Vec2(head.x - l * eng::cosine(a), head.y + l * eng::sine(a)));
}

void vlBattleSearchlight::aimAt(eng::Vec2 p, bool first) {
    // A touch turns the beam toward itself; a drag toward where the finger was.
    if (first) aimPoint = p;
    if (vlSaves::getDirectAim())
        aimDirectly(p);
    else
        updateRay(p);
    aimPoint = p;
}

void vlBattleSearchlight::setCircleScale(float scale) {
    circleScale = scale;
    updateRay(aimPoint);
}
