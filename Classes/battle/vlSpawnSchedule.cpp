// vlSpawnSchedule.cpp — the spawn intervals and the timers that fire them.
#include "battle/vlSpawnSchedule.h"

#include <algorithm>  // max
#include <cmath>      // log

#include "battle/vlAircraftKind.h"
#include "battle/vlBonusParachute.h"
#include "battle/vlFlying.h"
#include "battle/vlGameSceneBly.h"
#include "battle/vlSavedLevels.h"
#include "eng/Random.h"
#include "eng/Trig.h"  // the same sine and cosine in every build

namespace {
// Bombers below this many in the sky come when due; otherwise once, this much later.
constexpr int kBomberCap = 2;
constexpr float kSpawnDeferral = 2;
}  // namespace

float vlSpawnSchedule::getRndTimeForType(FlyingType type) const {
    const float c = static_cast<float>(eng::Random::next() % 100) / 100;
    const float s = static_cast<float>(battle.getScore());
    float t;
    switch (type) {
        case FlyingBigBomber:
            t = (6 + 4 * c) * (3 - std::log(1 + 0.01f * s) + 0.4f * eng::sine(0.3f * s));
            break;
        case FlyingBomber:
            t = (4 + 2 * c) * (3 - std::log(1 + 0.006f * s) + 0.4f * eng::sine(0.3f * s + 1.57f));
            break;
        case FlyingDivingBomber:
            t = (3 + 4 * c) * (3 - std::log(1 + 0.003f * s) + 0.3f * eng::sine(0.35f * s));
            break;
        case FlyingFighter:
            t = (0.3f + 0.5f * c) * (3 - std::log(1 + 0.003f * s) + 0.6f * eng::sine(0.4f * s));
            break;
        case FlyingBonusParachute:
            t = (35 - 4 * static_cast<float>(vlSavedLevels::getSupportLevel()) + 5 * c) *
                (1 - std::log(1 + 0.0004f * s));
            break;
        default:
            return vlGameSceneBly::kOtherInterval;
    }
    return std::max(t, vlGameSceneBly::kIntervalBounds[type]);
}

void vlSpawnSchedule::start() {
    const vlSceneTime now = battle.getGameTime();
    battleStartTime = lastParachuteTime = now;
    parachuteInterval = getRndTimeForType(FlyingBonusParachute);
    airplaneTimes.clear();
    for (const vlAircraftKind& kind : vlAircraftKind::all()) {
        vlAirplaneTimeApear entry;
        entry.lastTime = sceneMomentAfter(now, getRndTimeForType(kind.type) / 3);
        entry.interval = getRndTimeForType(kind.type);  // a draw of its own
        entry.type = kind.type;
        entry.deferred = false;
        airplaneTimes.push_back(entry);
    }
}

void vlSpawnSchedule::spawnAircraft() {
    const vlSceneTime now = battle.getGameTime();
    for (vlAirplaneTimeApear& entry : airplaneTimes) {
        if (battle.secondsSince(entry.lastTime) <= entry.interval) continue;
        // Falling bombers and those added this frame count until they are gone.
        const int bombers = vlFlying::getCountObjByType(FlyingBigBomber) +
                            vlFlying::getCountObjByType(FlyingBomber) +
                            vlFlying::getCountObjByType(FlyingDivingBomber);
        if (entry.type == FlyingFighter || entry.deferred || bombers < kBomberCap) {
            battle.addAirplane(entry.type);
            entry.lastTime = now;
            entry.interval = getRndTimeForType(entry.type);
            entry.deferred = false;
        } else {
            // Put off once: it comes then whatever flies.
            entry.lastTime = sceneMomentAfter(entry.lastTime, kSpawnDeferral);
            entry.deferred = true;
        }
    }
}

void vlSpawnSchedule::releaseCrate() {
    // The timer runs on during a bonus: an overdue crate comes the first frame after it.
    if (battle.secondsSince(lastParachuteTime) <= parachuteInterval || battle.bonusSlot().getActiveBonus()) return;
    battle.addGameObject(vlBonusParachute::create(), vlGameSceneBly::kZCrate);
    lastParachuteTime = battle.getGameTime();
    parachuteInterval = getRndTimeForType(FlyingBonusParachute);
}
