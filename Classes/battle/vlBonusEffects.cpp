// vlBonusEffects.cpp — each bonus's effect at its drop, and the one withdrawn at its end.
#include "battle/vlBonusEffects.h"

#include <vector>

#include "battle/vlAerostat.h"
#include "battle/vlAircraftKind.h"
#include "battle/vlFlying.h"
#include "battle/vlFriendAirplane.h"
#include "battle/vlGameSceneBly.h"
#include "battle/vlScreenScale.h"
#include "eng/Random.h"
#include "eng/Ref.h"
#include "services/vlKnownCast.h"

namespace {
// The fewest fighters a flight has; each place after them is drawn for again.
constexpr long kFlightBase = 3;
constexpr long kFlightSpread = 3;

// The enemy aircraft and their bombs.
bool isBlastTarget(FlyingType kind) { return kind == FlyingBullet || vlAircraftKind::find(kind); }
}  // namespace

void vlBonusEffects::apply(vlGameSceneBly& battle, vlBonusType kind) {
    switch (kind) {
        case BonusLens:
            battle.setCircleScale(vlGameSceneBly::kLensScale);
            break;
        case BonusFighter:
            launchFriendlyFlight(battle);
            break;
        case BonusShield: {
            // No house standing: no balloon, but the bonus still runs its time.
            const eng::Vec2 top = battle.getLiveHouseTopPos();
            if (top.x > 0) {
                vlAerostat* balloon = vlAerostat::create();
                balloon->moveTo(top);
                battle.addGameObject(balloon, vlGameSceneBly::kZBalloon);
            }
            break;
        }
        case BonusBomb:
            blastTheSky(battle);
            break;
        case BonusPluse:
            battle.addStageToSmollHouse();
            break;
        default:
            // Slow motion, bombs' and aircraft's weakness: read where they act while in effect.
            break;
    }
}

void vlBonusEffects::withdraw(vlGameSceneBly& battle, vlBonusType kind) {
    if (kind == BonusLens) battle.setCircleScale(1);
}

int vlBonusEffects::launchFriendlyFlight(vlGameScene& scene) {
    const bool fromLeft = eng::Random::next() % 100 > 50;
    int made = 0;
    // Places 0 to 3 always fly; 4 with a chance of 2/3, 5 of 2/9.
    for (long place = 0;; ++place) {
        const long last = kFlightBase + eng::Random::next() % kFlightSpread;
        if (place > last) break;
        scene.addGameObject(vlFriendAirplane::create(fromLeft, static_cast<int>(place)),
                            vlGameSceneBly::kZAircraft);
        ++made;
    }
    return made;
}

void vlBonusEffects::blastTheSky(vlGameScene& scene) {
    // What arrived this frame (a bomb just dropped) is in the sky as much as the rest. The
    // blast may go off inside the scene's step: skip the holes of deleted objects.
    std::vector<vlGameObject*> all = scene.getObjects();
    all.insert(all.end(), scene.getPendingObjects().begin(), scene.getPendingObjects().end());
    const vlCircle sky = wholeSky();
    for (vlGameObject* object : all) {
        if (!object || object->getTypeId() != vlFlying::typeId()) continue;
        auto* flying = vlKnownCast<vlFlying>::from(object);
        if (flying && isBlastTarget(flying->getFlyingType())) flying->damage(sky, kBlastPower, 1);
    }
}

vlCircle vlBonusEffects::wholeSky() {
    const eng::Size win = battleWinSize();
    return vlCircle{eng::Vec2(win.width / 2, win.height / 2), win.height};
}

float vlBonusEffects::fighterPower() {
    return kFighterPowerBase + static_cast<float>(eng::Random::next() % kFighterPowerSpread);
}
