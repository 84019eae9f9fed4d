// Touches: listeners by priority with every touch of an event at once, changes to the
// listeners while dispatching, and the small finger ids.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineTest.h"
#include "eng/FrameDriver.h"
#include "eng/HeadlessPlatform.h"
#include "eng/Touch.h"

namespace {

using Trace = std::vector<std::string>;
using TouchTest = sltest::EngineTest;

/// A listener that writes "<name> <phase> id@x,y ..." for each call.
eng::TouchListener* recorder(const std::string& name, Trace* trace) {
    auto* listener = eng::TouchListener::create();
    // Builds one callback per phase. The name is captured by value because the callbacks outlive
    // this function's arguments, while the trace is captured as a pointer and must outlive every
    // call to the listener.
    auto note = [name, trace](const char* phase) {
        return [name, trace, phase](const std::vector<eng::Touch*>& touches) {
            std::string line = name + " " + phase;
            for (const eng::Touch* t : touches) {
                // Coordinates are cut to whole numbers to keep the expected lines short: touch 0
                // at {10, 20} becomes "0@10,20".
                line += " " + std::to_string(t->getId()) + "@" + std::to_string(int(t->getLocation().x)) +
                        "," + std::to_string(int(t->getLocation().y));
            }
            // One line per call, not per touch, so a trace shows whether the touches of an event
            // arrived together.
            trace->push_back(line);
        };
    };
    listener->onTouchesBegan = note("began");
    listener->onTouchesMoved = note("moved");
    listener->onTouchesEnded = note("ended");
    listener->onTouchesCancelled = note("cancelled");
    return listener;
}

TEST_F(TouchTest, ListenersGetEveryTouchOfAnEventInAscendingPriorityStableAmongEquals) {
    Trace trace;
    auto& dispatch = driver().getTouchDispatch();
    // Registered out of order on purpose: priorities 100, -5, 10, 10 must be called as -5, 10, 10,
    // 100, with tieA before tieB because it was added first.
    dispatch.addListener(recorder("late", &trace), 100);
    dispatch.addListener(recorder("first", &trace), -5);
    dispatch.addListener(recorder("tieA", &trace), 10);
    dispatch.addListener(recorder("tieB", &trace), 10);
    EXPECT_EQ(dispatch.listenerCount(), 4u);

    // Both fingers go into one event, so each listener must get a single call with two touches;
    // the later events carry only the finger that changed.
    platform().queueTouches(eng::TouchPhase::Began, {eng::Touch(0, {10, 20}), eng::Touch(1, {30, 40})});
    platform().queueTouches(eng::TouchPhase::Moved, {eng::Touch(1, {31, 41})});
    platform().queueTouches(eng::TouchPhase::Ended, {eng::Touch(0, {11, 21})});
    platform().queueTouches(eng::TouchPhase::Cancelled, {eng::Touch(1, {32, 42})});
    // One frame delivers all four queued events in order, and each event reaches all four
    // listeners before the next starts, giving 16 lines.
    runFrames(1);
    EXPECT_EQ(trace, (Trace{
                         "first began 0@10,20 1@30,40",
                         "tieA began 0@10,20 1@30,40",
                         "tieB began 0@10,20 1@30,40",
                         "late began 0@10,20 1@30,40",
                         "first moved 1@31,41",
                         "tieA moved 1@31,41",
                         "tieB moved 1@31,41",
                         "late moved 1@31,41",
                         "first ended 0@11,21",
                         "tieA ended 0@11,21",
                         "tieB ended 0@11,21",
                         "late ended 0@11,21",
                         "first cancelled 1@32,42",
                         "tieA cancelled 1@32,42",
                         "tieB cancelled 1@32,42",
                         "late cancelled 1@32,42",
                     }));
}

TEST_F(TouchTest, ListenersRemovedOrAddedDuringADispatchAreHandledSafely) {
    Trace trace;
    auto& dispatch = driver().getTouchDispatch();
    eng::TouchListener* victim = recorder("victim", &trace);
    // Held here because it is registered only inside the callback; the frame below would otherwise
    // drop its last reference first.
    eng::RefPtr<eng::TouchListener> newcomer(recorder("newcomer", &trace));
    auto* remover = eng::TouchListener::create();
    remover->onTouchesBegan = [&](const std::vector<eng::Touch*>&) {
        trace.push_back("remover");
        // This drops the last owning reference, yet the closure and its captures live inside the
        // listener. The dispatch has to keep the listener alive until the callback returns, or the
        // next two lines would read freed memory.
        dispatch.removeListener(remover);  // itself, while its own callback runs
        // The victim has priority 2, so its turn in this same event is still to come; it must be
        // skipped, and the raw pointer must not be used afterwards.
        dispatch.removeListener(victim);
        // A listener added during a dispatch waits for the next event: the newcomer is absent from
        // the first trace and appears in the second.
        dispatch.addListener(newcomer.get(), 0);
    };
    dispatch.addListener(remover, 1);
    dispatch.addListener(victim, 2);
    runFrames(1);  // the pool's references are gone: the dispatch is the only owner
    // If this empty event reached the remover, it would unregister itself and the real check below
    // would find nothing to test.
    dispatch.dispatch(eng::TouchPhase::Began, {});
    EXPECT_TRUE(trace.empty()) << "an event without touches calls nobody";

    eng::Touch touch(3, {5, 6});
    dispatch.dispatch(eng::TouchPhase::Began, {&touch});
    EXPECT_EQ(trace, Trace{"remover"}) << "the victim was removed before its turn";
    trace.clear();
    // Only the newcomer is left now, which shows that both removals and the addition lasted beyond
    // the event in which they were made.
    dispatch.dispatch(eng::TouchPhase::Began, {&touch});
    EXPECT_EQ(trace, Trace{"newcomer began 3@5,6"});
    EXPECT_EQ(dispatch.listenerCount(), 1u);
}

TEST_F(TouchTest, DuplicateAndNullListenersAreRefused) {
    sltest::LogLines log;
    auto& dispatch = driver().getTouchDispatch();
    Trace trace;
    eng::TouchListener* listener = recorder("once", &trace);
    dispatch.addListener(listener, 0);
    // Another priority does not make it another listener: the second call adds no entry, so the
    // event below is recorded once, not twice.
    dispatch.addListener(listener, 5);
    dispatch.addListener(nullptr, 0);
    EXPECT_EQ(dispatch.listenerCount(), 1u);
    EXPECT_TRUE(log.contains("already registered"));
    EXPECT_TRUE(log.contains("null listener"));
    eng::Touch touch(0, {0, 0});
    dispatch.dispatch(eng::TouchPhase::Ended, {&touch});
    EXPECT_EQ(trace.size(), 1u);
}

TEST_F(TouchTest, ListenerWithoutACallbackForAPhaseIsSkipped) {
    auto& dispatch = driver().getTouchDispatch();
    int began = 0;
    auto* listener = eng::TouchListener::create();
    listener->onTouchesBegan = [&](const std::vector<eng::Touch*>&) { ++began; };
    dispatch.addListener(listener, 0);
    eng::Touch touch(0, {0, 0});
    // The moved callback is an empty `std::function`, which throws when called, so the dispatch
    // must test it first. The began event then shows that the listener still works.
    dispatch.dispatch(eng::TouchPhase::Moved, {&touch});
    dispatch.dispatch(eng::TouchPhase::Began, {&touch});
    EXPECT_EQ(began, 1);
}

TEST(TouchIdMap, NewFingersGetTheSmallestFreeIdAndIdsAreReusedAfterALift) {
    eng::TouchIdMap ids;
    // Finger keys are arbitrary numbers, negative ones included; the ids handed out are small and
    // start at 0.
    EXPECT_EQ(ids.acquire(9001), 0);
    EXPECT_EQ(ids.acquire(77), 1);
    EXPECT_EQ(ids.acquire(-3), 2);
    EXPECT_EQ(ids.acquire(77), 1) << "a finger already down keeps its id";
    EXPECT_EQ(ids.find(-3), 2);

    // A release returns the id it freed, so the caller can still report the lifted finger under
    // that id; -1 means the finger was not down.
    EXPECT_EQ(ids.release(9001), 0);
    EXPECT_EQ(ids.find(9001), -1);
    EXPECT_EQ(ids.acquire(5), 0) << "the lowest free id, not the next unused one";
    // Ids 0, 1 and 2 are all taken again at this point, so the next one is 3.
    EXPECT_EQ(ids.acquire(6), 3);
    EXPECT_EQ(ids.release(77), 1);
    EXPECT_EQ(ids.release(77), -1) << "a second lift of the same finger is unknown";
    // Finger 77 gave back id 1, while 0, 2 and 3 are still in use, so the gap is filled first.
    EXPECT_EQ(ids.acquire(8), 1);
    EXPECT_EQ(ids.find(12345), -1);
}

}  // namespace
