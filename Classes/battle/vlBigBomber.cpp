// vlBigBomber.cpp — the heavy bomber's set-up and its pauses between bombs.
#include "battle/vlBigBomber.h"

#include <cstdlib>  // lrand48

#include "battle/vlScreenScale.h"

bool vlBigBomber::init(FlyingType type) {
    beginCrossing(type, {"big_bomber.png", battleWinSize().width / 11, true, 0.9, 0.05});
    health = 375;
    score = 3;
    // A draw of 0 gives 5 s and a draw of 99 gives 5.99 s.
    bombInterval = 5 + static_cast<float>(lrand48() % 100) / 100;
    lastBombTime = 0;
    enterFromSide();
    playFlightSound("bigbomber_flight.mp3", true);
    return true;
}

void vlBigBomber::update(float dt) { stepBomber(dt); }

// The fraction spans 2.5 s in steps of 0.025: a draw of 0 gives 2.5, 50 gives 3.75 and 99 gives
// 4.975, just short of 5.
float vlBigBomber::nextBombInterval() { return 2.5f + static_cast<float>(lrand48() % 100) * 2.5f / 100; }
