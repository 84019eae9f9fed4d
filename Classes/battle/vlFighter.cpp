// vlFighter.cpp — the fighter's set-up, wave, banking and sound.
#include "battle/vlFighter.h"

#include <cmath>  // fabs

#include "battle/vlAircraftKind.h"
#include "battle/vlScreenScale.h"
#include "eng/Audio.h"
#include "eng/Random.h"
#include "eng/Trig.h"  // the same sine and cosine in every build

namespace {
// It banks where |sin(lifeTime)| passes this, at the crests of the wave.
constexpr float kBankAbove = 0.9f;
}  // namespace

bool vlFighter::init(FlyingType type) {
    beginCrossing(type);
    enterFromSide();
    playsFlightSound = eng::Random::next() % 100 > 50;
    soundId = eng::Audio::noEffectId();
    return true;
}

void vlFighter::update(float dt) {
    lifeTime += dt;
    const vlAircraftKind& kind = *vlAircraftKind::find(flyingType);
    if (health <= 0) {
        // The picture stays as the killing hit left it.
        stepFallingAcross(dt, kind.fall, kind.crashSound);
        return;
    }
    const float wave = eng::sine(lifeTime);
    cruise(dt, wave * getContentSize().height);
    showImage(kind.pictures[std::fabs(wave) > kBankAbove ? 1 : 0]);

    const float x = getPositionX(), fifth = battleWinSize().width / 5;
    if (playsFlightSound && soundId == eng::Audio::noEffectId() && (fromLeft ? x > fifth : x < fifth))
        playFlightSound(kind.flightSounds[eng::Random::next() % 2], kind.loopFlightSound);

    // Its sound plays once and ends by itself.
    if (hasLeftTheSky()) destroy();
}
