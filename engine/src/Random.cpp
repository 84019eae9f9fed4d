// Random.cpp — the seam over lrand48: its generator, stepped here.
//
// The stream is lrand48's to the bit: x' = (0x5DEECE66D x + 11) mod 2^48, each draw x' >> 17,
// from the C library's state when the first draw is made (the state it starts a process in,
// or where srand48 put it). The library's own call takes a lock and a few calls deep for
// every draw, and a headless battle draws millions; here a draw is a multiply and a mask.
// Depends on <stdlib.h> (seed48, srand48: the library's state read and seeded).
#include "eng/Random.h"

#include <stdint.h>
#include <stdlib.h>  // seed48, srand48

namespace eng {

namespace {

constexpr uint64_t kMultiplier = 0x5DEECE66DULL;
constexpr uint64_t kIncrement = 0xB;
constexpr uint64_t kMask = (uint64_t(1) << 48) - 1;

uint64_t fromState(const Random::State& s) {
    return uint64_t(s.v[0]) | (uint64_t(s.v[1]) << 16) | (uint64_t(s.v[2]) << 32);
}

Random::State toState(uint64_t x) {
    Random::State s;
    for (int i = 0; i < 3; ++i) s.v[i] = static_cast<unsigned short>(x >> (16 * i));
    return s;
}

// The C library's state. seed48 is the only way to read it: it sets a new one and returns the
// old, which is then put back.
uint64_t libraryState() {
    unsigned short probe[3] = {1, 2, 3};
    const unsigned short* old = seed48(probe);
    unsigned short copy[3] = {old[0], old[1], old[2]};
    seed48(copy);
    return uint64_t(copy[0]) | (uint64_t(copy[1]) << 16) | (uint64_t(copy[2]) << 32);
}

uint64_t& generator() {
    static uint64_t x = libraryState();
    return x;
}

}  // namespace

long Random::next() {
    uint64_t& x = generator();
    x = (kMultiplier * x + kIncrement) & kMask;
    return static_cast<long>(x >> 17);
}

Random::State Random::state() { return toState(generator()); }

void Random::restore(const State& s) { generator() = fromState(s); }

void Random::seed(long seed) {
    // The library's own seeding, so a seed gives the stream srand48 gives.
    srand48(seed);
    generator() = libraryState();
}

}  // namespace eng
