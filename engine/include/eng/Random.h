// Random.h — the one random generator of the engine and the game, behind one seam.
//
// Every draw goes through Random::next(), which draws the C library's lrand48 stream (the
// generator stepped here, from the library's state at the first draw): the generator is never
// seeded, so a process starts from the same state and a fixed-step run with the same inputs
// draws the same numbers. Its state is read and set here alone: tests choose or repeat draws
// with state() and restore(), a replay's report digests state().
// Depends on <stdlib.h> (seed48, srand48) in the .cpp.
#pragma once

namespace eng {

/// The generator (process-wide; one stream for every caller).
class Random {
public:
    /// A snapshot of the generator's 48-bit state.
    struct State {
        unsigned short v[3] = {0, 0, 0};
        bool operator==(const State&) const = default;
    };

    /// The next draw, 0 to 2^31 − 1.
    static long next();
    /// The current state (left as it was).
    static State state();
    /// Puts `s` back: the next draws repeat those that followed the snapshot.
    static void restore(const State& s);
    /// The state of a process that has not drawn yet.
    static State fresh() { return State{}; }
    /// Starts the stream from `seed` (the same stream for the same seed).
    static void seed(long seed);
};

}  // namespace eng
