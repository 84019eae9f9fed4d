// vlAircraftKind.cpp — the table of the enemy aircraft.
#include "battle/vlAircraftKind.h"

#include "battle/vlBigBomber.h"
#include "battle/vlBomber.h"
#include "battle/vlDivingBomber.h"
#include "battle/vlFighter.h"

// Keeps one constant row per enemy aircraft, looks rows up by kind, and turns a random draw into a
// pause. The draw is cut to its last two digits, so a draw of zero or more gives at least the base
// and stays just short of base plus spread: base 2, spread 4 and draw 250 give 2 + 4 × 50 / 100 =
// 4.
float vlAircraftKind::pause(float base, float spread, long draw) {
    return base + spread * static_cast<float>(draw % 100) / 100;
}

const std::vector<vlAircraftKind>& vlAircraftKind::all() {
    // Values are matched to fields by position, so a new field needs its value at the same place
    // in each row. A null second picture or sound marks a kind that has one.
    static const std::vector<vlAircraftKind> kinds = {
        {FlyingBigBomber,
         "bigBomber",
         &vlBigBomber::make,
         {"big_bomber.png", nullptr},
         375,
         3,
         1,
         11,
         true,
         0.9,
         0.05,
         {"bigbomber_flight.mp3", nullptr},
         true,
         "bomber_crash.mp3",
         250,
         5,
         1,
         2.5f,
         2.5f},
        {FlyingBomber,
         "bomber",
         &vlBomber::make,
         {"bomber.png", nullptr},
         550.0f / 3,
         2,
         0.125f,
         1,
         true,
         0.75,
         0.15,
         {"bomber_flight.mp3", nullptr},
         false,
         "bomber_crash.mp3",
         250,
         3,
         2,
         0,
         0},
        {FlyingDivingBomber,
         "divingBomber",
         &vlDivingBomber::make,
         {"diving_bomber01.png", "diving_bomber02.png"},
         150,
         2,
         0.14f,
         1,
         false,
         0,
         0,
         {"diving_bomber_flight_01.mp3", "diving_bomber_flight_02.mp3"},
         false,
         nullptr,
         250,
         0,
         0,
         0,
         0},
        {FlyingFighter,
         "fighter",
         &vlFighter::make,
         {"fighter01.png", "fighter02.png"},
         800.0f / 7,
         1,
         0.25f,
         1,
         false,
         0.45,
         0.4,
         {"fighter_flight_01.mp3", "fighter_flight_02.mp3"},
         false,
         "fighter_crash.mp3",
         200,
         0,
         0,
         0,
         0},
    };
    return kinds;
}

const vlAircraftKind* vlAircraftKind::find(FlyingType type) {
    // Asked about every object in every frame (the run report): by the kind's number.
    static const std::vector<const vlAircraftKind*> byType = [] {
        std::vector<const vlAircraftKind*> table;
        // Storing addresses is sound because the list is a constant static that never grows after
        // it is built.
        for (const vlAircraftKind& kind : all()) {
            const auto at = static_cast<size_t>(kind.type);
            // Grows to the highest kind number seen, with null in any gap; kinds 0 to 3 give four
            // slots.
            if (table.size() <= at) table.resize(at + 1, nullptr);
            if (!table[at]) table[at] = &kind;  // the first of a kind, as a walk finds it
        }
        return table;
    }();
    // A negative kind turns into a huge index and fails the bound check, as does a kind past the
    // table, such as FlyingBullet (6), so both give null.
    const auto at = static_cast<size_t>(type);
    return at < byType.size() ? byType[at] : nullptr;
}
