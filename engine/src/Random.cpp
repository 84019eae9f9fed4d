// Random.cpp — the seam over lrand48.
#include "eng/Random.h"

#include <stdlib.h>  // lrand48, seed48, srand48

namespace eng {

long Random::next() { return lrand48(); }

Random::State Random::state() {
    // seed48 is the only way to read the state: it sets a new one and returns the old.
    unsigned short probe[3] = {1, 2, 3};
    const unsigned short* old = seed48(probe);
    State s;
    for (int i = 0; i < 3; ++i) s.v[i] = old[i];
    restore(s);
    return s;
}

void Random::restore(const State& s) {
    unsigned short copy[3] = {s.v[0], s.v[1], s.v[2]};
    seed48(copy);
}

void Random::seed(long seed) { srand48(seed); }

}  // namespace eng
