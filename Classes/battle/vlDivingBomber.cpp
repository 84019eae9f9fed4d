// vlDivingBomber.cpp — the dive, the pull-out, the swell and fade, the fall.
#include "battle/vlDivingBomber.h"

#include <algorithm>  // clamp, max
#include <cmath>      // fabs, pow, sin
#include <cstdlib>    // lrand48

#include "battle/vlScreenScale.h"
#include "eng/Sprite.h"

namespace {
constexpr float kFall = 250;
constexpr float kDiveSpeed = 0.14f;  // × H per second
// Above 0.7 H the dive steepens with height; below, it flattens toward 0.3 H over the 0.7 H
// from there to the top.
constexpr double kSteepAbove = 0.7, kFlatAt = 0.3, kFlatSpan = 0.7;
// It pulls out when the dive has slowed to this share of its speed.
constexpr float kPullOutShare = 0.6f;
constexpr float kPulledOutScale = 0.5f;
constexpr float kFadeSeconds = 1.5f;
}  // namespace

bool vlDivingBomber::init(FlyingType type) {
    initFlying();
    setFlyingType(type);
    const eng::Size win = battleWinSize();
    velocity = eng::Vec2(0, -win.height * kDiveSpeed);
    addPicture("diving_bomber01.png", designScale());
    const double r = static_cast<double>(lrand48() % 100);
    // The box is still empty here: it starts centred on the top edge.
    setPosition(eng::Vec2(static_cast<float>(win.width * (0.1 + r * 0.8 / 100)),
                          static_cast<float>(win.height + getContentSize().height * 0.5)));
    diving = true;
    health = 150;
    score = 2;
    setContentSize(sprite->getBoundingBox().size);
    flightLine = getPosition();
    lifeTime = 0;
    useColorTone();
    playFlightSound("diving_bomber_flight_01.mp3", false);
    return true;
}

void vlDivingBomber::update(float dt) {
    lifeTime += dt;
    if (health <= 0) {
        // Straight down, the sound stopped once (not every frame).
        fall(dt, kFall);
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
    playFlightSound("diving_bomber_flight_02.mp3", false);
    damageable = false;
    lastBombTime = lifeTime;
    setScale(kPulledOutScale);
    diving = false;
    showImage("diving_bomber02.png");
}

void vlDivingBomber::swellAndFade(float dt) {
    const double t = (lifeTime - lastBombTime) / 3.0;
    setScale(getScale() + static_cast<float>(t * t * t));
    const float opacity = static_cast<float>(sprite->getOpacity()) - dt * 255 / kFadeSeconds;
    sprite->setOpacity(static_cast<uint8_t>(std::clamp(opacity, 0.0f, 255.0f)));
    if (sprite->getOpacity() <= 1) destroy();
}
