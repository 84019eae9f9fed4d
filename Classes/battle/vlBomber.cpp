// vlBomber.cpp — the bomber's set-up.
#include "battle/vlBomber.h"

#include "battle/vlAircraftKind.h"
#include "eng/Random.h"

bool vlBomber::init(FlyingType type) {
    const vlAircraftKind& kind = beginCrossing(type);
    // Drawn once per crossing: this class doesn't override nextBombInterval(), so the random
    // spread varies the rhythm between bombers, not between one bomber's drops.
    bombInterval = vlAircraftKind::pause(kind.firstBomb, kind.firstBombSpread, eng::Random::next());
    lastBombTime = 0;
    enterFromSide();
    playFlightSound(kind.flightSounds[0], kind.loopFlightSound);
    return true;
}

void vlBomber::update(float dt) { stepBomber(dt); }
