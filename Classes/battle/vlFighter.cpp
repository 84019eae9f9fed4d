// vlFighter.cpp — the fighter's set-up, wave, banking and sound.
#include "battle/vlFighter.h"

#include <cmath>    // sin, fabs
#include <cstdlib>  // lrand48

#include "battle/vlScreenScale.h"
#include "eng/Audio.h"
#include "services/vlUtils.h"

namespace {
constexpr float kFall = 200;
// It banks where |sin(lifeTime)| passes this, at the crests of the wave.
constexpr float kBankAbove = 0.9f;
}  // namespace

bool vlFighter::init(FlyingType type) {
    beginCrossing(type, {"fighter01.png", battleWinSize().width * 0.25f, false, 0.45, 0.4});
    health = 800.0f / 7;
    score = 1;
    enterFromSide();
    playsFlightSound = lrand48() % 100 > 50;
    soundId = eng::Audio::noEffectId();
    return true;
}

void vlFighter::update(float dt) {
    lifeTime += dt;
    if (health <= 0) {
        // The picture stays as the killing hit left it.
        stepFallingAcross(dt, kFall, "fighter_crash.mp3");
        return;
    }
    const float wave = std::sin(lifeTime);
    cruise(dt, wave * getContentSize().height);
    showImage(std::fabs(wave) > kBankAbove ? "fighter02.png" : "fighter01.png");

    const float x = getPositionX(), fifth = battleWinSize().width / 5;
    if (playsFlightSound && soundId == eng::Audio::noEffectId() && (fromLeft ? x > fifth : x < fifth))
        playFlightSound("fighter_flight_0" + toString(static_cast<int>(lrand48() % 2 + 1)) + ".mp3", false);

    // Its sound plays once and ends by itself.
    if (hasLeftTheSky()) destroy();
}
