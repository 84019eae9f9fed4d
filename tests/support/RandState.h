// RandState.h — the state of the game's random generator, saved and put back.
//
// The game never seeds its generator, so a test cannot choose its draws; it can read the
// state, predict what the next eng::Random::next() calls will return, and restore the state
// before the code under test makes those calls. freshRandom() gives every test the state a
// new process starts with, so what a test draws does not depend on the tests that ran before
// it (the fixtures call it). Header-only; depends on eng/Random.h.
#pragma once

#include "eng/Random.h"

namespace sltest {

/// A snapshot of the generator's state.
struct RandState {
    eng::Random::State state;
    /// The current state (left as it was).
    static RandState now() { return RandState{eng::Random::state()}; }
    /// The state of a process that has not drawn yet.
    static RandState fresh() { return RandState{eng::Random::fresh()}; }
    /// Puts this state back: the next draws repeat those that followed the snapshot.
    void restore() const { eng::Random::restore(state); }
};

/// Puts the generator where a fresh process has it: the game's draws in a test are those of
/// a first start, whatever ran before.
inline void freshRandom() { RandState::fresh().restore(); }

}  // namespace sltest
