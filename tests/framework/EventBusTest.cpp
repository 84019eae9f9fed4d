// Event bus: delivery order, taking, re-subscription, listener destruction, nested sends and
// the ownership of the record.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/vlEvent.h"
#include "framework/vlEventListener.h"
#include "framework/vlEventManager.h"

namespace {

// The framework names no kinds but its own; these stand for a game's, by number.
constexpr vlEventType kKind1{1};
// The number is what a trace shows after the colon, so an event of this kind reads as ":3".
// Several tests reuse a kind on the one shared manager, which works because a listener's entries
// go when it is destroyed at the end of its test.
constexpr vlEventType kKind3{3};
constexpr vlEventType kKind4{4};
constexpr vlEventType kKind5{5};
constexpr vlEventType kKind6{6};
constexpr vlEventType kKind7{7};
constexpr vlEventType kKind8{8};
constexpr vlEventType kKind9{9};
constexpr vlEventType kKind11{11};
constexpr vlEventType kKind13{13};

using Trace = std::vector<std::string>;

// A listener that writes its name into a shared trace and answers with `onEvent`.
struct Recorder : vlEventListener {
    // The trace is held by reference and has to outlive the listener, so the tests declare it
    // first.
    Recorder(std::string n, Trace& t) : name(std::move(n)), trace(t) {}
    // Returning true takes the event and ends its delivery. With no `onEvent` set the answer is
    // false, so a plain Recorder only logs and lets the event pass on.
    bool handleEvent(vlEvent* event) override {
        trace.push_back(name + ":" + std::to_string(event->type));
        return onEvent ? onEvent(event) : false;
    }
    std::string name;
    Trace& trace;
    std::function<bool(vlEvent*)> onEvent;
};

// A record that counts its destructions.
struct CountedEvent : vlEvent {
    // The counter belongs to the test and must outlive the record, since the destructor writes to
    // it.
    CountedEvent(vlEventType t, int& d) : vlEvent(t), deletions(d) {}
    // Runs even when the record is deleted through a `vlEvent*`, because the base destructor is
    // virtual. A count of 1 therefore means freed exactly once, 0 a leak and 2 a double delete.
    ~CountedEvent() override { ++deletions; }
    int& deletions;
};

// A record with a payload of its own that counts its destructions, as a game's would be.
struct CountedPoint : vlEvent {
    CountedPoint(vlEventType t, float px, int& d) : vlEvent(t), x(px), deletions(d) {}
    ~CountedPoint() override { ++deletions; }
    float x;
    int& deletions;
};

vlEventManager* bus() { return vlEventManager::instance(); }

// Counts entries by comparing addresses and never dereferences `listener`, so it may be asked
// about one that is already destroyed. A type without a list and a list without the listener both
// give 0.
size_t entriesOf(vlEventListener* listener, vlEventType type) {
    const auto* list = bus()->listenersFor(type);
    if (!list) return 0;
    size_t n = 0;
    for (const auto& e : *list) n += e.listener == listener;
    return n;
}

TEST(EventBus, InstanceIsOneManager) {
    EXPECT_EQ(bus(), vlEventManager::instance());
    EXPECT_TRUE(vlEventManager::exists());
}

TEST(EventBus, DeliversInAscendingPriorityAndSubscriptionOrderForTies) {
    struct Case {
        std::vector<int> priorities;  // subscription order; listener i is named "i"
        Trace expected;
    };
    // In the third case listeners 1 and 4 share -7, 3 has 0, and 0 and 2 share 2, which gives 1,
    // 4, 3, 0, 2. The last case holds the smallest and largest int, where ordering by subtraction
    // would overflow; the smallest is written as a difference because 2147483648 does not fit an
    // int.
    const std::vector<Case> cases = {
        {{5, -1}, {"1:3", "0:3"}},
        {{0, 0, 0}, {"0:3", "1:3", "2:3"}},
        {{2, -7, 2, 0, -7}, {"1:3", "4:3", "3:3", "0:3", "2:3"}},
        {{-2147483647 - 1, 2147483647, 0}, {"0:3", "2:3", "1:3"}},
    };
    // A long list with many ties: an unstable sort would reorder equals.
    Case many;
    std::vector<std::pair<int, int>> keyed;  // (priority, index)
    for (int i = 0; i < 40; ++i) {
        // Cycles through -1, 0, 1 as i grows (i = 0, 1, 2 leave remainders 0, 1, 2), so the 40
        // listeners share three priorities, 14 of them at -1 and 13 at each of the others.
        int p = (i * 7) % 3 - 1;
        many.priorities.push_back(p);
        keyed.emplace_back(p, i);
    }
    // Only the priority is compared, so equal ones keep their index order: 0, 3, 6 and so on up to
    // 39 come first, then 1, 4, 7.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& l, const auto& r) { return l.first < r.first; });
    for (const auto& k : keyed) many.expected.push_back(std::to_string(k.second) + ":3");
    std::vector<Case> all = cases;
    all.push_back(many);
    for (const Case& c : all) {
        Trace trace;
        // Declared inside the loop so that the listeners of one case are destroyed, and leave the
        // bus, before the next case subscribes its own. Each is held by pointer because the bus
        // keeps listener addresses, which must not move when the vector grows.
        std::vector<std::unique_ptr<Recorder>> listeners;
        for (size_t i = 0; i < c.priorities.size(); ++i) {
            listeners.push_back(std::make_unique<Recorder>(std::to_string(i), trace));
            listeners.back()->listenEventType(kKind3, c.priorities[i]);
        }
        bus()->sendEvent(kKind3);
        EXPECT_EQ(trace, c.expected) << "priorities case of size " << c.priorities.size();
    }
    // Every listener of the cases is gone, and so are its entries.
    ASSERT_NE(bus()->listenersFor(kKind3), nullptr);
    // The list itself outlives its last entry: once a type has been subscribed to, it is empty
    // rather than null.
    EXPECT_TRUE(bus()->listenersFor(kKind3)->empty());
}

TEST(EventBus, DefaultPriorityIsZero) {
    Trace trace;
    Recorder early("early", trace), plain("plain", trace), late("late", trace);
    // Subscribed in the reverse of the expected order, so only the priorities can produce early,
    // plain, late.
    late.listenEventType(kKind5, 1);
    plain.listenEventType(kKind5);
    early.listenEventType(kKind5, -1);
    EXPECT_EQ(plain.getPriority(kKind5), 0);
    bus()->sendEvent(kKind5);
    EXPECT_EQ(trace, (Trace{"early:5", "plain:5", "late:5"}));
}

TEST(EventBus, TakenEventStopsDeliveryAndIsFreedOnce) {
    Trace trace;
    Recorder first("first", trace), taker("taker", trace), after("after", trace);
    first.listenEventType(EventLightFlash, 0);
    taker.listenEventType(EventLightFlash, 1);
    after.listenEventType(EventLightFlash, 2);
    taker.onEvent = [](vlEvent*) { return true; };

    int deletions = 0;
    // The bus takes ownership of the record and frees it before `sendEvent` returns, also when a
    // listener takes the event. The test must not delete it.
    bus()->sendEvent(new CountedEvent(EventLightFlash, deletions));
    EXPECT_EQ(trace, (Trace{"first:10", "taker:10"}));
    EXPECT_EQ(deletions, 1);

    // Not taken: everyone hears it, and it is still freed exactly once.
    trace.clear();
    // An empty function makes the Recorder answer false again. The counter is not reset, so the
    // second record brings it from 1 to 2.
    taker.onEvent = nullptr;
    bus()->sendEvent(new CountedEvent(EventLightFlash, deletions));
    EXPECT_EQ(trace, (Trace{"first:10", "taker:10", "after:10"}));
    EXPECT_EQ(deletions, 2);
}

TEST(EventBus, PayloadReachesTheReceiverIntact) {
    Trace trace;
    Recorder r("r", trace);
    r.listenEventType(EventLightFlash);
    vlEventLightFlash seen({0, 0}, {0, 0, 0, 0}, {0, 0});
    // Copies the whole record inside the handler, because it is freed once the delivery ends and a
    // kept pointer would dangle.
    r.onEvent = [&](vlEvent* e) {
        // The cast is unchecked; it holds because the only record sent in this test is a
        // `vlEventLightFlash`.
        seen = *static_cast<vlEventLightFlash*>(e);
        return false;
    };
    bus()->sendEvent(new vlEventLightFlash({12.5f, -3}, {0.1f, 0.2f, 0.3f, 0.4f}, {0.0002f, 2.6f}));
    EXPECT_EQ(seen.type, EventLightFlash);
    EXPECT_EQ(seen.position, eng::Vec2(12.5f, -3));
    EXPECT_FLOAT_EQ(seen.color.b, 0.3f);
    EXPECT_FLOAT_EQ(seen.color.a, 0.4f);
    EXPECT_EQ(seen.params, eng::Vec2(0.0002f, 2.6f));
}

TEST(EventBus, TypeNobodyHearsIsFreedAndCallsNobody) {
    Trace trace;
    Recorder other("other", trace);
    other.listenEventType(kKind1);
    // A number no other test here uses. The manager is shared and keeps even emptied lists, so an
    // earlier subscription to it would make the null check below fail.
    const auto unheard = static_cast<vlEventType>(4711);
    ASSERT_EQ(bus()->listenersFor(unheard), nullptr);
    int deletions = 0;
    bus()->sendEvent(new CountedEvent(unheard, deletions));
    EXPECT_EQ(deletions, 1);
    EXPECT_TRUE(trace.empty());
    EXPECT_EQ(bus()->listenersFor(unheard), nullptr);  // sending creates no list
    bus()->sendEvent(nullptr);                         // nothing to deliver, nothing to free
}

TEST(EventBus, SubscribingAgainReplacesThePriorityAndKeepsOneEntry) {
    Trace trace;
    Recorder a("a", trace), b("b", trace), c("c", trace);
    a.listenEventType(kKind7, 0);
    b.listenEventType(kKind7, 1);
    c.listenEventType(kKind7, 1);
    // Takes a from 0 to 1. Subscribing again counts as arriving last among equals, so the order a,
    // b, c becomes b, c, a.
    a.listenEventType(kKind7, 1);  // now after b and c, its equals that came first
    EXPECT_EQ(a.getPriority(kKind7), 1);
    EXPECT_EQ(entriesOf(&a, kKind7), 1u);
    bus()->sendEvent(kKind7);
    EXPECT_EQ(trace, (Trace{"b:7", "c:7", "a:7"}));

    trace.clear();
    c.listenEventType(kKind7, -3);
    bus()->sendEvent(kKind7);
    EXPECT_EQ(trace, (Trace{"c:7", "b:7", "a:7"}));
}

TEST(EventBus, SetPriorityResortsOnlyExistingSubscriptions) {
    Trace trace;
    Recorder a("a", trace), b("b", trace);
    a.listenEventType(kKind6, 0);
    b.listenEventType(kKind6, 1);
    // Moves a from 0 to 2, past b at 1.
    a.setPriority(kKind6, 2);
    bus()->sendEvent(kKind6);
    EXPECT_EQ(trace, (Trace{"b:6", "a:6"}));

    // A type `b` does not listen to: no subscription appears, every list stays as it was.
    const auto before = *bus()->listenersFor(kKind6);
    b.setPriority(kKind8, -5);
    EXPECT_FALSE(b.isListening(kKind8));
    // 0 is also the answer for a type that is not listened to, so the priority alone cannot tell
    // that from a default subscription; `isListening` can.
    EXPECT_EQ(b.getPriority(kKind8), 0);
    EXPECT_EQ(entriesOf(&b, kKind8), 0u);
    EXPECT_EQ(*bus()->listenersFor(kKind6), before);
    b.unlistenEventType(kKind8);  // also harmless
    EXPECT_EQ(*bus()->listenersFor(kKind6), before);
}

TEST(EventBus, UnlistenEndsOneSubscriptionOnly) {
    Trace trace;
    Recorder a("a", trace);
    a.listenEventType(kKind3);
    a.listenEventType(kKind9);
    a.unlistenEventType(kKind3);
    EXPECT_FALSE(a.isListening(kKind3));
    bus()->sendEvent(kKind3);
    bus()->sendEvent(kKind9);
    EXPECT_EQ(trace, (Trace{"a:9"}));
}

TEST(EventBus, DestroyedListenerIsRemovedFromEveryList) {
    Trace trace;
    Recorder stays("stays", trace);
    stays.listenEventType(kKind3, 1);
    auto gone = std::make_unique<Recorder>("gone", trace);
    // At the default priority 0 it stands ahead of `stays` at 1, so a leftover entry would be
    // called first.
    gone->listenEventType(kKind3);
    gone->listenEventType(kKind9);
    // Kept only as an address to search the lists for; it is dangling after the reset.
    vlEventListener* raw = gone.get();
    gone.reset();
    EXPECT_EQ(entriesOf(raw, kKind3), 0u);
    EXPECT_EQ(entriesOf(raw, kKind9), 0u);
    bus()->sendEvent(kKind3);
    bus()->sendEvent(kKind9);
    EXPECT_EQ(trace, (Trace{"stays:3"}));
}

TEST(EventBus, ListenerDestroyedDuringDeliveryIsNotCalled) {
    Trace trace;
    Recorder first("first", trace);
    auto victim = std::make_unique<Recorder>("victim", trace);
    Recorder last("last", trace);
    first.listenEventType(kKind11, 0);
    victim->listenEventType(kKind11, 1);
    last.listenEventType(kKind11, 2);
    // Destroys the victim after the walk has started but before its turn at priority 1. The walk
    // must pass over it and still reach `last`.
    first.onEvent = [&](vlEvent*) {
        victim.reset();
        return false;
    };
    bus()->sendEvent(kKind11);
    EXPECT_EQ(trace, (Trace{"first:11", "last:11"}));
}

// A listener that deletes itself while it handles an event, as a game object taken out of
// the tree by its own handler does.
struct SelfDeleting : vlEventListener {
    // Must be created with new and have no other owner, since the handler deletes the object.
    SelfDeleting(std::string n, Trace& t) : name(std::move(n)), trace(t) {}
    bool handleEvent(vlEvent* event) override {
        trace.push_back(name + ":" + std::to_string(event->type));
        // The trace is written first because `name` and `trace` are members. After this line
        // nothing of the object may be touched, and returning a constant does not.
        delete this;
        return false;
    }
    std::string name;
    Trace& trace;
};

TEST(EventBus, ListsChangedDuringADeliveryCostNobodyTheirTurn) {
    struct Case {
        const char* what;
        // Runs once, in the handler of listener "b" of a, b, c, d (priorities 0 to 3).
        std::function<void(Recorder& a, Recorder& b, Recorder& c)> inB;
        Trace during;  // the event being delivered
        Trace after;   // the next event of the type
    };
    // With b at index 1, erasing its entry on the spot would slide c into that index and the walk
    // would step over it to d. A listener unsubscribed before its turn is skipped at once, while
    // one that is only moved is still called once, in neither case twice.
    const Case cases[] = {
        {"b unsubscribes itself",
         [](Recorder&, Recorder& b, Recorder&) { b.unlistenEventType(kKind11); },
         {"a:11", "b:11", "c:11", "d:11"},
         {"a:11", "c:11", "d:11"}},
        {"b unsubscribes the one before it",
         [](Recorder& a, Recorder&, Recorder&) { a.unlistenEventType(kKind11); },
         {"a:11", "b:11", "c:11", "d:11"},
         {"b:11", "c:11", "d:11"}},
        {"b unsubscribes the one after it",
         [](Recorder&, Recorder&, Recorder& c) { c.unlistenEventType(kKind11); },
         {"a:11", "b:11", "d:11"},
         {"a:11", "b:11", "d:11"}},
        {"b moves a later one to the front",
         [](Recorder&, Recorder&, Recorder& c) { c.setPriority(kKind11, -1); },
         {"a:11", "b:11", "c:11", "d:11"},
         {"c:11", "a:11", "b:11", "d:11"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Trace trace;
        Recorder a("a", trace), b("b", trace), c("c", trace), d("d", trace);
        a.listenEventType(kKind11, 0);
        b.listenEventType(kKind11, 1);
        c.listenEventType(kKind11, 2);
        d.listenEventType(kKind11, 3);
        // The handler runs again for the second send in three of the cases; the flag keeps the
        // change to the first delivery.
        bool done = false;
        b.onEvent = [&](vlEvent*) {
            if (!done) k.inB(a, b, c);
            done = true;
            return false;
        };
        bus()->sendEvent(kKind11);
        EXPECT_EQ(trace, k.during);
        // The list is tidied once the delivery is over: one entry per live subscription.
        EXPECT_EQ(bus()->listenersFor(kKind11)->size(), k.after.size());
        trace.clear();
        bus()->sendEvent(kKind11);
        EXPECT_EQ(trace, k.after);
    }
}

TEST(EventBus, ListenerDestroyedByItsOwnHandlerDoesNotCostTheNextOneItsTurn) {
    Trace trace;
    Recorder first("first", trace), next("next", trace);
    first.listenEventType(kKind11, 0);
    // No smart pointer here: the handler deletes it, and an owner would delete it a second time.
    auto* leaving = new SelfDeleting("leaving", trace);
    leaving->listenEventType(kKind11, 1);
    next.listenEventType(kKind11, 2);
    bus()->sendEvent(kKind11);
    EXPECT_EQ(trace, (Trace{"first:11", "leaving:11", "next:11"}));
    EXPECT_EQ(entriesOf(leaving, kKind11), 0u);  // compared by address only
}

TEST(EventBus, ListenerLeavingDuringANestedDeliveryOfTheSameType) {
    Trace trace;
    Recorder outer("outer", trace), a("a", trace), b("b", trace);
    outer.listenEventType(kKind5, 0);
    a.listenEventType(kKind5, 1);
    b.listenEventType(kKind5, 2);
    // Without this flag each delivery would start another and the recursion would not end.
    bool nested = false;
    outer.onEvent = [&](vlEvent*) {
        if (!nested) {
            nested = true;
            bus()->sendEvent(kKind5);  // the inner walk runs to its end first
        }
        return false;
    };
    a.onEvent = [&](vlEvent*) {
        a.unlistenEventType(kKind5);
        return false;
    };
    // The outer walk calls `outer`, whose nested send runs outer, a, b, with a leaving on the way.
    // Back in the outer walk a is gone although it has not had its turn there, so only b follows.
    // The two entries left are those of outer and b.
    bus()->sendEvent(kKind5);
    EXPECT_EQ(trace, (Trace{"outer:5", "outer:5", "a:5", "b:5", "b:5"}));
    EXPECT_EQ(bus()->listenersFor(kKind5)->size(), 2u);
}

TEST(EventBus, NestedSendCompletesBeforeTheOuterContinues) {
    Trace trace;
    Recorder outer1("outer1", trace), outer2("outer2", trace), inner1("inner1", trace),
        inner2("inner2", trace);
    outer1.listenEventType(kKind4, 0);
    outer2.listenEventType(kKind4, 1);
    inner1.listenEventType(EventLightFlash, 0);
    inner2.listenEventType(EventLightFlash, 1);

    int outerDeletions = 0, innerDeletions = 0;
    float outerXAfterNested = 0;
    outer1.onEvent = [&](vlEvent* e) {
        // Delivery is synchronous: inner1 and inner2 have run and the inner record is freed when
        // this returns, so the next trace line reads "inner freed 1" and stands before outer2.
        bus()->sendEvent(new CountedEvent(EventLightFlash, innerDeletions));
        trace.push_back("inner freed " + std::to_string(innerDeletions));
        // Reads the outer record after the nested send; had that send freed it, this would be a
        // use after free. The variable starts at 0, so 42 also shows that the handler got this
        // far.
        outerXAfterNested = static_cast<CountedPoint*>(e)->x;  // the outer record is still valid
        return false;
    };
    bus()->sendEvent(new CountedPoint(kKind4, 42, outerDeletions));
    EXPECT_EQ(trace, (Trace{"outer1:4", "inner1:10", "inner2:10", "inner freed 1", "outer2:4"}));
    EXPECT_FLOAT_EQ(outerXAfterNested, 42);
    EXPECT_EQ(outerDeletions, 1);
    EXPECT_EQ(innerDeletions, 1);
}

TEST(EventBus, ListenerSubscribedDuringDeliveryOfItsTypeIsReachedLater) {
    // The walk reads the live list: an entry appended behind the current position is reached.
    Trace trace;
    Recorder first("first", trace), added("added", trace);
    first.listenEventType(kKind13, 0);
    first.onEvent = [&](vlEvent*) {
        // Priority 5 sorts the new entry behind `first` at 0, which is the current position, so
        // the same delivery still reaches it.
        if (!added.isListening(kKind13)) added.listenEventType(kKind13, 5);
        return false;
    };
    bus()->sendEvent(kKind13);
    EXPECT_EQ(trace, (Trace{"first:13", "added:13"}));
}

}  // namespace
