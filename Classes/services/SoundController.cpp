// SoundController.cpp — the two effects, no loop, pitch 1, pan 0, gain 1.
#include "services/SoundController.h"

#include "eng/Audio.h"

void SoundController::click() { eng::Audio::instance().playEffect("click.mp3", false, 1.0f, 0.0f, 1.0f); }

void SoundController::enemyDeath() {
    eng::Audio::instance().playEffect("enemyDeath.mp3", false, 1.0f, 0.0f, 1.0f);
}
