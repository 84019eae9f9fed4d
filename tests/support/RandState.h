// RandState.h — the state of the C library's lrand48, saved and put back.
//
// The game never seeds lrand48, so a test cannot choose its draws; it can read the state,
// predict what the next calls will return, and restore the state before the code under test
// makes those calls. freshRandom() gives every test the state a new process starts with, so
// what a test draws does not depend on the tests that ran before it (the fixtures call it).
// Header-only; depends on <stdlib.h> (seed48).
#pragma once

#include <stdlib.h>  // seed48

namespace sltest {

/// A snapshot of lrand48's 48-bit state.
struct RandState {
    unsigned short v[3];
    /// The current state (left as it was).
    static RandState now() {
        RandState s;
        unsigned short probe[3] = {1, 2, 3};
        unsigned short* old = seed48(probe);
        for (int i = 0; i < 3; ++i) s.v[i] = old[i];
        s.restore();
        return s;
    }
    /// The state of a process that has not drawn yet (glibc starts lrand48 at zero).
    static RandState fresh() { return RandState{{0, 0, 0}}; }
    /// Puts this state back: the next draws repeat those that followed the snapshot.
    void restore() const {
        unsigned short copy[3] = {v[0], v[1], v[2]};
        seed48(copy);
    }
};

/// Puts lrand48 where a fresh process has it: the game's draws in a test are those of a
/// first start, whatever ran before.
inline void freshRandom() { RandState::fresh().restore(); }

}  // namespace sltest
