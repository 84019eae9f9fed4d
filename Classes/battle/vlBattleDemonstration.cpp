// vlBattleDemonstration.cpp — the light following a fighter under the main menu.
#include "battle/vlBattleDemonstration.h"

#include <cmath>  // fmod

#include "battle/vlFlying.h"
#include "battle/vlGameSceneBly.h"
#include "battle/vlScreenScale.h"
#include "eng/Sprite.h"
#include "eng/Trig.h"  // the same sine and cosine in every build
#include "services/vlKnownCast.h"

namespace {
constexpr float kDemoEasing = 0.1f;
// 2^14 turns: past the clock's float grid, so the phase is the clock itself wherever it is a float.
constexpr double kDemoPhaseWrap = 2 * 3.141592653589793 * 16384;
}  // namespace

void vlBattleDemonstration::play() {
    // Only one fighter flies in the demonstration, so the one the light follows is alive
    // while any fighter is.
    if (vlFlying::getCountObjByType(FlyingFighter) == 0) {
        fighter = battle.addAirplane(FlyingFighter);
        return;
    }
    const eng::Size win = battleWinSize();
    eng::Vec2 target(win.width / 2, win.height / 2);
    auto* followed = vlKnownCast<vlFlying>::from(fighter);
    if (followed && followed->getHealth() > 0) {
        target = followed->getPosition();
    } else {
        fighter = nullptr;
        // The phase wraps at a whole number of turns past the clock's float grid, so that it
        // stays a float with fine steps however long the session runs.
        const float phase = static_cast<float>(std::fmod(battle.getGameTime(), kDemoPhaseWrap));
        target = eng::Vec2(win.width * (0.5f + 0.3f * eng::sine(phase)),
                           win.height * (0.6f + 0.1f * eng::sine(phase + 1.57f)));
    }
    // A tenth of the way each frame: the light eases after its target.
    battle.rayLookTo(battle.searchlight().getCircle()->getPosition() * (1 - kDemoEasing) +
                     target * kDemoEasing);
}
