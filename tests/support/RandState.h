// RandState.h — the state of the C library's lrand48, saved and put back.
//
// The game never seeds lrand48, so a test cannot choose its draws; it can read the state,
// predict what the next calls will return, and restore the state before the code under test
// makes those calls. Header-only; depends on <stdlib.h> (seed48).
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
    /// Puts this state back: the next draws repeat those that followed the snapshot.
    void restore() const {
        unsigned short copy[3] = {v[0], v[1], v[2]};
        seed48(copy);
    }
};

}  // namespace sltest
