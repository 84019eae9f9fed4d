// vlDivingBomber.cpp — the dive, the pull-out, the swell and fade, the fall.
#include "battle/vlDivingBomber.h"

#include <algorithm>  // clamp, max
#include <cmath>      // fabs, pow, sin

#include "battle/vlAircraftKind.h"
#include "battle/vlScreenScale.h"
#include "eng/Random.h"
#include "eng/Sprite.h"

namespace {
// Above 0.7 H the dive steepens with height; below, it flattens toward 0.3 H over the 0.7 H
// from there to the top.
constexpr double kSteepAbove = 0.7, kFlatAt = 0.3, kFlatSpan = 0.7;
// It pulls out when the dive has slowed to this share of its speed.
constexpr float kPullOutShare = 0.6f;
constexpr float kPulledOutScale = 0.5f;
constexpr float kFadeSeconds = 1.5f;
}  // namespace

bool vlDivingBomber::init(FlyingType type) {
    const vlAircraftKind& kind = *vlAircraftKind::find(type);
    initFlying();
    setFlyingType(type);
    const eng::Size win = battleWinSize();
    velocity = eng::Vec2(0, -(win.height * kind.speedTimes / kind.speedOver));
    addPicture(kind.pictures[0], designScale());
    const double r = static_cast<double>(eng::Random::next() % 100);
    // The box is still empty here: it starts centred on the top edge.
    setPosition(eng::Vec2(static_cast<float>(win.width * (0.1 + r * 0.8 / 100)),
                          static_cast<float>(win.height + getContentSize().height * 0.5)));
    diving = true;
    takeKind(type);
    setContentSize(sprite->getBoundingBox().size);
    flightLine = getPosition();
    lifeTime = 0;
    useColorTone();
    playFlightSound(kind.flightSounds[0], kind.loopFlightSound);
    return true;
}

void vlDivingBomber::update(float dt) {
    lifeTime += dt;
    if (health <= 0) {
        // Straight down, the sound stopped once (not every frame).
        fall(dt, vlAircraftKind::find(flyingType)->fall);
        stopFlightSound();
        crashBelowBottom();
        return;
    }
    levelAndTint();
    const float w = diveSpeed(getPositionY());
    setPosition(eng::Vec2(getPositionX(), getPositionY() + w * dt));
    if (diving && std::fabs(w) < std::fabs(velocity.y) * kPullOutShare) pullOut();
    if (!diving) swellAndFade(dt);
}

float vlDivingBomber::diveSpeed(float y) const {
    const double h = battleWinSize().height;
    if (y > h * kSteepAbove) return static_cast<float>(velocity.y - (y - h * kSteepAbove) / 6);
    // Below the flattening height the sine turns negative, and its fractional power has no
    // value: there the dive has flattened out completely.
    const float s = static_cast<float>(std::sin((y - h * kFlatAt) / (h * kFlatSpan) * 3.14 * 0.5));
    return static_cast<float>(velocity.y * std::pow(static_cast<double>(std::max(s, 0.0f)), 0.6));
}

void vlDivingBomber::pullOut() {
    if (damageable) dropBomb(eng::Vec2(0, velocity.y), getLocalZOrder() - 1);
    stopFlightSound();
    const vlAircraftKind& kind = *vlAircraftKind::find(flyingType);
    playFlightSound(kind.flightSounds[1], kind.loopFlightSound);
    damageable = false;
    lastBombTime = lifeTime;
    setScale(kPulledOutScale);
    diving = false;
    showImage(kind.pictures[1]);
}

void vlDivingBomber::swellAndFade(float dt) {
    const double t = (lifeTime - lastBombTime) / 3.0;
    setScale(getScale() + static_cast<float>(t * t * t));
    const float opacity = static_cast<float>(sprite->getOpacity()) - dt * 255 / kFadeSeconds;
    sprite->setOpacity(static_cast<uint8_t>(std::clamp(opacity, 0.0f, 255.0f)));
    if (sprite->getOpacity() <= 1) destroy();
}
