// vlBomber.cpp — the bomber's set-up.
#include "battle/vlBomber.h"

#include <cstdlib>  // lrand48

#include "battle/vlScreenScale.h"

bool vlBomber::init(FlyingType type) {
    beginCrossing(type, {"bomber.png", battleWinSize().width * 0.125f, true, 0.75, 0.15});
    health = 550.0f / 3;
    score = 2;
    // Draws of 0, 50 and 99 give 3, 4 and 4.98 s. Unlike the heavy bomber, this class does not
    // override nextBombInterval() to draw again at a drop.
    bombInterval = 3 + 2 * static_cast<float>(lrand48() % 100) / 100;
    lastBombTime = 0;
    enterFromSide();
    playFlightSound("bomber_flight.mp3", false);
    return true;
}

void vlBomber::update(float dt) { stepBomber(dt); }
