// The remembered cast: always what dynamic_cast says, for every dynamic type, however often
// it is asked, through down-casts, cross-casts and const objects.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "services/vlKnownCast.h"

namespace {

// A small tree with a second base, so that casts move the pointer: Thing is the base the
// objects are held by; Flier and Walker derive from it; Lit is an interface some carry.
struct Thing {
    virtual ~Thing() = default;
    int thing = 0;
};
struct Lit {
    virtual ~Lit() = default;
    int light = 1;
};
struct Flier : Thing {
    int wings = 2;
};
struct Walker : Thing {
    int legs = 4;
};
struct LitFlier : Walker, Lit {};  // not a Flier: the cast must say no
struct Balloon : Flier {};
struct LitBalloon : Lit, Balloon {};  // the Thing part is not at the start

TEST(KnownCast, GivesWhatDynamicCastGivesForEveryTypeEveryTime) {
    std::vector<std::unique_ptr<Thing>> things;
    things.push_back(std::make_unique<Thing>());
    things.push_back(std::make_unique<Flier>());
    things.push_back(std::make_unique<Walker>());
    things.push_back(std::make_unique<LitFlier>());
    things.push_back(std::make_unique<Balloon>());
    things.push_back(std::make_unique<LitBalloon>());
    things.push_back(std::make_unique<LitBalloon>());  // a second object of a type already seen
    int fliers = 0, lit = 0;
    for (int pass = 0; pass < 3; ++pass) {  // the first pass learns, the others look up
        for (const auto& thing : things) {
            SCOPED_TRACE(typeid(*thing).name());
            Flier* flier = vlKnownCast<Flier>::from(thing.get());
            EXPECT_EQ(flier, dynamic_cast<Flier*>(thing.get()));
            Lit* light = vlKnownCast<Lit>::from(thing.get());  // a cross-cast for the lit ones
            EXPECT_EQ(light, dynamic_cast<Lit*>(thing.get()));
            const Thing* constant = thing.get();
            EXPECT_EQ(vlKnownCast<const Flier>::from(constant), dynamic_cast<const Flier*>(constant));
            if (flier) {
                ++fliers;
                EXPECT_EQ(flier->wings, 2);
            }
            if (light) {
                ++lit;
                EXPECT_EQ(light->light, 1);
            }
        }
    }
    EXPECT_EQ(fliers, 3 * 4);
    EXPECT_EQ(lit, 3 * 3);
    // From the other base: a Lit part back to its Thing side.
    LitBalloon balloon;
    Lit* part = &balloon;
    EXPECT_EQ(vlKnownCast<Thing>::from(part), static_cast<Thing*>(&balloon));
    EXPECT_EQ(vlKnownCast<Thing>::from(part), static_cast<Thing*>(&balloon));
}

TEST(KnownCast, NullStaysNull) {
    Thing* none = nullptr;
    EXPECT_EQ(vlKnownCast<Flier>::from(none), nullptr);
    const Thing* constNone = nullptr;
    EXPECT_EQ(vlKnownCast<const Flier>::from(constNone), nullptr);
}

}  // namespace
