// vlFriendAirplane.cpp — a friendly fighter's place in the flight, its crossing and weave.
#include "battle/vlFriendAirplane.h"

#include <cmath>  // fabs

#include "battle/vlScreenScale.h"
#include "eng/Random.h"
#include "eng/Ref.h"
#include "eng/Sprite.h"
#include "eng/Trig.h"  // the same sine and cosine in every build

namespace {
constexpr float kSpeed = 0.2f;          // × W per second
constexpr float kFormationStep = 0.6f;  // × the picture's height, per pair behind the leader
constexpr float kFormationRise = 0.8f;  // share of the step taken up or down
constexpr float kBankingSine = 0.9f;    // |sin(lifeTime)| past which it shows banking
const char* const kLevelPicture = "fighter11.png";
const char* const kBankingPicture = "fighter12.png";
}  // namespace

vlFriendAirplane* vlFriendAirplane::create(bool left, int index) {
    return eng::initAndAutorelease(new vlFriendAirplane(),
                                   [&](vlFriendAirplane* plane) { return plane->init(left, index); });
}

bool vlFriendAirplane::init(bool left, int index) {
    initFlying();
    setFlyingType(FlyingFriendAirplane);
    fromLeft = left;
    const eng::Size win = battleWinSize();
    velocity = eng::Vec2(win.width * kSpeed, 0);

    addPicture(kLevelPicture, designScale());
    setContentSize(sprite->getBoundingBox().size);
    const eng::Size size = getContentSize();

    // Places 1 and 2 fly one step behind the leader, 3 and 4 two, 5 three; odd places above
    // the leader's line, even ones below: a V.
    const float b =
        index == 0 ? 0.0f : size.height * kFormationStep * static_cast<float>((index - 1) / 2 + 1);
    const float side = index % 2 == 1 ? 1.0f : -1.0f;
    const float altitude = win.height * kAltitude + b * kFormationRise * side;

    // Followers start further out, so the leader crosses first.
    if (fromLeft) {
        setPosition(eng::Vec2(-size.width * 0.5f - b, altitude));
    } else {
        setPosition(eng::Vec2(win.width + size.width * 0.5f + b, altitude));
        velocity.x = -velocity.x;
        sprite->setScaleX(-sprite->getScaleX());  // drawn facing right
    }
    health = static_cast<float>(eng::Random::next() % 40 + 50);
    flightLine = getPosition();
    lifeTime = 0;
    return true;
}

void vlFriendAirplane::update(float dt) {
    lifeTime += dt;
    const float wave = eng::sine(lifeTime);
    setPosition(eng::Vec2(getPositionX() + velocity.x * dt, flightLine.y + wave * getContentSize().height));

    showImage(std::fabs(wave) > kBankingSine ? kBankingPicture : kLevelPicture);

    const float halfWidth = getContentSize().width * 0.5f;
    const float x = getPositionX();
    if ((x < -halfWidth && !fromLeft) || (x > battleWinSize().width + halfWidth && fromLeft)) destroy();
}

bool vlFriendAirplane::damage(vlCircle, float, float) { return false; }
