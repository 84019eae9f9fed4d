// The random seam: lrand48's own stream, its state saved and put back, a fresh start and a
// seed that repeat.
#include <gtest/gtest.h>

#include <stdlib.h>  // lrand48, srand48: the library's own stream to compare with

#include <vector>

#include "eng/Random.h"

namespace {

std::vector<long> draws(int n) {
    std::vector<long> out;
    for (int i = 0; i < n; ++i) out.push_back(eng::Random::next());
    return out;
}

// From the state nothing has drawn from, x' = (0x5DEECE66D x + 11) mod 2^48, each draw x' >> 17.
TEST(Random, AFreshStartDrawsTheGeneratorsFirstNumbers) {
    eng::Random::restore(eng::Random::fresh());
    EXPECT_EQ(draws(4), (std::vector<long>{0, 2116118, 89401895, 379337186}));
}

TEST(Random, AStateReadIsLeftAsItWasAndPutBackRepeatsTheDraws) {
    eng::Random::seed(20240611);
    draws(3);
    const eng::Random::State before = eng::Random::state();
    EXPECT_EQ(eng::Random::state(), before) << "reading the state does not move it";
    const std::vector<long> first = draws(5);
    EXPECT_NE(eng::Random::state(), before);
    eng::Random::restore(before);
    EXPECT_EQ(draws(5), first);
}

TEST(Random, TheSameSeedGivesTheSameStreamAndAnotherSeedAnother) {
    eng::Random::seed(7);
    const std::vector<long> seven = draws(6);
    eng::Random::seed(8);
    const std::vector<long> eight = draws(6);
    eng::Random::seed(7);
    EXPECT_EQ(draws(6), seven);
    EXPECT_NE(seven, eight);
    for (long r : seven) {
        EXPECT_GE(r, 0);
        EXPECT_LE(r, 2147483647L);  // 2^31 − 1, whatever the width of long
    }
}

TEST(Random, TheStreamIsTheLibrarysLrand48ToTheLastDraw) {
    // The generator is stepped by the engine itself: from the same seed, and from a state put
    // back, it must draw what the C library's lrand48 draws.
    for (long seed : {0L, 1L, 20240611L, -5L, 0x7fffffffL}) {
        eng::Random::seed(seed);
        const std::vector<long> ours = draws(2000);
        srand48(seed);
        std::vector<long> library;
        for (int i = 0; i < 2000; ++i) library.push_back(lrand48());
        EXPECT_EQ(ours, library) << "seed " << seed;
    }
    eng::Random::restore(eng::Random::fresh());
    EXPECT_EQ(draws(1), (std::vector<long>{0}));
}

}  // namespace
