// vlAircraftKind.h — the four enemy aircraft kinds in one table: what each is and does.
//
// One row per kind, in the order of their numbers (heavy bomber, bomber, dive bomber,
// fighter): its pictures, hit points and points, speed and altitude, sounds, how fast it
// falls once shot down, the pauses between its bombs and the name the run report gives it.
// The aircraft read their row when they are set up; the factory makes them from it.
// Header-only data; depends on FlyingType.h (the aircraft classes in the .cpp).
#pragma once

#include <vector>

#include "battle/FlyingType.h"

class vlAirplane;

/// One enemy aircraft kind.
struct vlAircraftKind {
    FlyingType type;
    /// The name the run report writes for the kind.
    const char* name;
    /// A new, not yet set up aircraft of the kind.
    vlAirplane* (*make)();
    /// The picture it starts with, and its second (the dive bomber's after the pull-out, the
    /// fighter's banking and falling one); null when it has none.
    const char* pictures[2];
    float health;
    int score;
    /// Speed: W × speedTimes / speedOver points per second across (the dive bomber: × H, down).
    float speedTimes, speedOver;
    /// A crossing picture is mirrored when it enters at the left (else at the right).
    bool mirrorWhenFromLeft;
    /// Altitude of a crossing: H × (lowest + r × span / 100), r = 0..99.
    double lowest, span;
    /// Its flight sounds: the first (the fighter: one of the two), the dive bomber's second
    /// after the pull-out; null when none.
    const char* flightSounds[2];
    bool loopFlightSound;
    /// Played when it crashes below the bottom edge; null: silent.
    const char* crashSound;
    /// Downward acceleration once shot down, points per second².
    float fall;
    /// The first pause before a bomb, firstBomb + firstBombSpread × r / 100 (r = 0..99); and
    /// the later ones drawn afresh alike, or (laterBomb 0) the first again. 0, 0: no bombs on
    /// a timer.
    float firstBomb, firstBombSpread;
    float laterBomb, laterBombSpread;

    /// The pause `base` + `spread` × (draw % 100) / 100.
    static float pause(float base, float spread, long draw);
    /// The kind of `type`, or null when `type` is no enemy aircraft.
    static const vlAircraftKind* find(FlyingType type);
    /// All four, in the order of their numbers.
    static const std::vector<vlAircraftKind>& all();
};
