// vlBigBomber.cpp — the heavy bomber's set-up and its pauses between bombs.
#include "battle/vlBigBomber.h"

#include "battle/vlAircraftKind.h"
#include "eng/Random.h"

bool vlBigBomber::init(FlyingType type) {
    const vlAircraftKind& kind = beginCrossing(type);
    // Only the first pause uses the firstBomb pair; nextBombInterval() draws the later ones from
    // the laterBomb pair.
    bombInterval = vlAircraftKind::pause(kind.firstBomb, kind.firstBombSpread, eng::Random::next());
    lastBombTime = 0;
    enterFromSide();
    playFlightSound(kind.flightSounds[0], kind.loopFlightSound);
    return true;
}

void vlBigBomber::update(float dt) { stepBomber(dt); }

// Runs after init(): find() is dereferenced untested, so flyingType must already name a kind in
// the table.
float vlBigBomber::nextBombInterval() {
    const vlAircraftKind& kind = *vlAircraftKind::find(flyingType);
    return vlAircraftKind::pause(kind.laterBomb, kind.laterBombSpread, eng::Random::next());
}
