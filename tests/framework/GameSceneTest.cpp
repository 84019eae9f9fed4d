// Game scene and game objects: the step with its sweep and admission, contacts, bounding
// boxes, percentage coordinates and creation from descriptions.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "EngineTest.h"
#include "eng/FrameDriver.h"
#include "eng/Log.h"
#include "eng/Node.h"
#include "eng/Ref.h"
#include "eng/Value.h"
#include "framework/vlEventManager.h"
#include "framework/vlGameObject.h"
#include "framework/vlGameObjectFactory.h"
#include "framework/vlGameScene.h"

namespace {

// The framework names no kinds but its own; these stand for a game's, by number.
constexpr vlEventType kKind1{1};
// The numbers reappear as text further down, in traces such as "admitted hears 3" and in
// descriptions whose events are "1", "3" and "13", so a changed value must be changed there too.
constexpr vlEventType kKind3{3};
constexpr vlEventType kKind11{11};
constexpr vlEventType kKind13{13};

using Trace = std::vector<std::string>;

// A game object that writes its steps and contacts into a trace.
class Probe : public vlGameObject {
public:
    // The reference from new is handed to the autorelease pool, so a probe has to be in a node
    // tree or held by a RefPtr before the next drain, or it is freed there. The null passed to
    // init means it has no description.
    static Probe* make(const std::string& name, Trace* trace) {
        auto* p = new Probe();
        p->init(nullptr);
        p->name = name;
        p->trace = trace;
        return eng::autoreleased(p);
    }
    ~Probe() override {
        // Reports the deletion through a flag outside the object, as the probe's own pointer is no
        // longer valid by the time a test looks.
        if (deleted) *deleted = true;
    }
    void update(float dt) override {
        // The entry is written before the call-back runs, so a step that destroys or removes the
        // probe still shows in the trace.
        if (trace) trace->push_back(name + " step");
        if (onStep) onStep(dt);
    }
    void intersectWithObject(vlGameObject* other) override {
        // The cast is unchecked. It holds because the game objects these tests add to a scene are
        // Probes; another type in the same scene would break it.
        if (trace) trace->push_back(name + " meets " + static_cast<Probe*>(other)->name);
        if (onMeet) onMeet(other);
    }
    bool handleEvent(vlEvent* e) override {
        if (trace) trace->push_back(name + " hears " + std::to_string(e->type));
        return false;
    }
    void recalcZ() override { ++recalcs; }
    // Switching reacts off refuses every contact, while ignores refuses only the probe of that
    // name. The scene asks both sides of a pair, so one refusal here does not by itself silence
    // the contact.
    bool reactsToContactWith(vlGameObject* other) const override {
        return reacts && static_cast<Probe*>(other)->name != ignores;
    }

    std::string name;
    bool reacts = true;   // false: reacts to no contact at all
    std::string ignores;  // the name of the one probe it does not react to
    Trace* trace = nullptr;
    bool* deleted = nullptr;
    int recalcs = 0;
    std::function<void(float)> onStep;
    std::function<void(vlGameObject*)> onMeet;
};

// Keeps the order of the list, so a comparison with the result checks order as well as membership.
// It reads through the pointers, so the objects must still be alive.
std::vector<std::string> namesOf(const std::vector<vlGameObject*>& list) {
    std::vector<std::string> names;
    for (vlGameObject* o : list) names.push_back(static_cast<Probe*>(o)->name);
    return names;
}

class GameSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::setLogToStderr(false);
        scene = vlGameScene::create();
        // A fatal failure here makes the test framework skip the test body, so the tests can use
        // the scene without checking it.
        ASSERT_TRUE(scene);
    }
    void TearDown() override {
        // The scene goes first, giving up the tree's references; the drain then frees probes whose
        // last reference was waiting in the pool.
        scene.reset();
        eng::AutoreleasePool::instance().drain();
        eng::setLogToStderr(true);
    }
    // The returned pointer owns nothing. It stays valid only while the tree, the pool or a RefPtr
    // in the test holds the probe.
    Probe* add(const std::string& name, int z = 1) {
        Probe* p = Probe::make(name, &trace);
        scene->addGameObject(p, z);
        return p;
    }
    // One frame: the scene's step, then the end-of-frame release.
    void frame(float dt = 1.0f / 60) {
        scene->update(dt);
        // Without the drain, the reference left by Probe::make would keep a swept probe alive and
        // its deleted flag would stay false.
        eng::AutoreleasePool::instance().drain();
    }

    eng::RefPtr<vlGameScene> scene;
    // Members are destroyed in reverse order, so the trace would go before the scene; TearDown
    // drops the scene earlier so that its probes do not outlive the trace they point to.
    Trace trace;
};

TEST_F(GameSceneTest, AddedObjectsAreChildrenWaitingForTheNextStep) {
    Probe* a = add("a", 5);
    Probe* b = add("b");
    EXPECT_EQ(a->getGameScene(), scene.get());
    EXPECT_EQ(a->getParent(), scene.get());
    EXPECT_EQ(a->getLocalZOrder(), 5);
    EXPECT_EQ(b->getLocalZOrder(), 1) << "default drawing order";
    EXPECT_EQ(namesOf(scene->getPendingObjects()), (Trace{"a", "b"}));
    EXPECT_TRUE(scene->getObjects().empty());

    frame();
    EXPECT_TRUE(trace.empty()) << "admitted at the end of the step, not stepped in it";
    EXPECT_EQ(namesOf(scene->getObjects()), (Trace{"a", "b"}));
    EXPECT_TRUE(scene->getPendingObjects().empty());

    // Objects step in the order they were added, not in drawing order: "a" has z 5 and "b" has z
    // 1, yet "a" steps first.
    frame();
    EXPECT_EQ(trace, (Trace{"a step", "b step"}));
}

TEST_F(GameSceneTest, ClockAdvancesByTheStepsDt) {
    EXPECT_FLOAT_EQ(scene->getGameTime(), 0);
    frame(0.25f);
    frame(0.5f);
    EXPECT_FLOAT_EQ(scene->getGameTime(), 0.75f);
}

TEST_F(GameSceneTest, ClockKeepsAdvancingFarIntoALongSession) {
    // 2^17 s of scene time, where a float's last digit is 1/64 s: a slow-motion frame of
    // 1/150 s is less than half of it and a float sum would never move again.
    frame(131072.0f);
    const vlSceneTime start = scene->getGameTime();
    // 150 frames of 1/150 s make 1 s. The tolerance is a single float digit at this distance, 1/64
    // s, so a clock that stood still would miss by far more.
    for (int i = 0; i < 150; ++i) frame(1.0f / 150);
    EXPECT_NEAR(scene->getGameTime() - start, 1.0f, 1.0f / 64);
    // Ten more seconds in 1500 frames, with the same tolerance: the rounding error must not grow
    // with the number of frames.
    for (int i = 0; i < 1500; ++i) frame(1.0f / 150);
    EXPECT_NEAR(scene->getGameTime() - start, 11.0f, 1.0f / 64);
}

TEST_F(GameSceneTest, MomentsFarAlongTheClockAreTimedToTheFrame) {
    // From 2^23 s (about 97 days) a float's last digit is a whole second and from 2^26 s eight:
    // a timer read through a float would fire once a second or never. 10^9 s is 31 years.
    for (double far : {8388608.0, 67108864.0, 1e9}) {
        SCOPED_TRACE(far);
        // The clock is moved on by this amount, not set to it, and the scene is shared by the
        // three passes. The second pass therefore starts beyond 8388608 + 67108864 = 75497472,
        // which is why the start is checked with "at least".
        scene->advanceClock(far);
        const vlSceneTime start = scene->getGameTime();
        EXPECT_GE(start, far);
        // Six frames of 1/60 s are the 0.1 s expected below.
        for (int i = 0; i < 6; ++i) frame(1.0f / 60);
        EXPECT_NEAR(scene->secondsSince(start), 0.1f, 1e-4f);
        const vlSceneTime before = scene->getGameTime();
        frame(1.0f / 150);
        EXPECT_NEAR(scene->secondsSince(before), 1.0f / 150, 1e-5f) << "a slow-motion frame";
        // The result is the second moment minus the first, so passing the later one first gives a
        // negative time.
        EXPECT_NEAR(sceneSecondsBetween(scene->getGameTime(), before), -1.0f / 150, 1e-5f);
    }
}

TEST_F(GameSceneTest, ClockReadsAsAFloatDidInTheFirstHoursOfASession) {
    // Battles recorded so far replay the same: up to 2^16 s every moment is the float sum of
    // the steps and the seconds between two moments their float difference, to the last digit.
    double sum = 0;
    std::vector<float> moments;
    const float steps[] = {1.0f / 60, 0.4f / 60, 1.7f / 60, 1e-6f, 0.0123f};
    for (int i = 0; i < 20000; ++i) {
        // The five steps and the seven factors repeat together only after 35 frames, so the sum
        // meets many different roundings, with dt from 0.000001 s to about 0.2 s.
        const float dt = steps[i % 5] * static_cast<float>(1 + i % 7);
        frame(dt);
        // The running sum stays a double and is rounded to float only for the comparison. Adding
        // up in float would round at each step and drift away from the clock.
        sum += dt;
        const float asFloat = static_cast<float>(sum);
        ASSERT_EQ(scene->getGameTime(), static_cast<double>(asFloat)) << "step " << i;
        // Keeps a moment from every thousandth step, 20 in the end, so that both short and long
        // spans are measured against the current time.
        if (i % 1000 == 0) moments.push_back(asFloat);
        // Both operands are floats and the comparison is exact, so a difference taken in double
        // and left unrounded could fail in the last digit.
        for (float moment : moments) ASSERT_EQ(scene->secondsSince(moment), asFloat - moment) << "step " << i;
        ASSERT_EQ(sceneMomentAfter(scene->getGameTime(), steps[i % 5]),
                  static_cast<double>(asFloat + steps[i % 5]));
    }
    // The steps so far add up to roughly 1023 s, so this brings the clock to about 61023 s, still
    // under 2^16 = 65536.
    scene->advanceClock(60000);  // up to just below the end of the float grid
    frame(1.0f / 60);
    // Added in double and rounded once at the end, as the clock is; rounding after each term could
    // give a different last digit.
    const float nearEnd = static_cast<float>(sum + 60000 + 1.0f / 60);
    EXPECT_EQ(scene->getGameTime(), static_cast<double>(nearEnd));
}

TEST_F(GameSceneTest, ObjectAddedDuringAStepWaitsAFrame) {
    Probe* a = add("a");
    add("b");
    frame();
    a->onStep = [&](float) {
        // The two conditions let only one "late" be added: none while one is pending, and none
        // once its admission has raised the object count from 2 to 3.
        if (!scene->getPendingObjects().empty()) return;
        if (scene->getObjects().size() == 2) add("late");
    };
    frame();
    // "late" is missing although it was added during the step of "a", before "b" had its turn: new
    // objects go to the pending list, not to the one being walked.
    EXPECT_EQ(trace, (Trace{"a step", "b step"}));
    EXPECT_EQ(namesOf(scene->getObjects()), (Trace{"a", "b", "late"}));
    trace.clear();
    a->onStep = nullptr;
    frame();
    EXPECT_EQ(trace, (Trace{"a step", "b step", "late step"}));
}

TEST_F(GameSceneTest, ObjectDestroyedInItsStepIsSweptInTheSameFrame) {
    add("a");
    Probe* b = add("b");
    add("c");
    bool bDeleted = false;
    b->deleted = &bDeleted;
    // Subscribed now so that the event sent after the sweep would show in the trace if the
    // subscription had survived.
    b->listenEventType(kKind11);
    frame();
    // destroy only marks the object. It stays alive until the sweep that follows the steps, so the
    // second call still has a valid object and "c" still gets its step.
    b->onStep = [b](float) {
        b->destroy();
        b->destroy();  // twice is harmless
    };
    frame();
    EXPECT_EQ(trace, (Trace{"a step", "b step", "c step"}));
    EXPECT_TRUE(bDeleted) << "detached with clean-up: the tree held the last reference";
    EXPECT_EQ(namesOf(scene->getObjects()), (Trace{"a", "c"}));
    EXPECT_EQ(scene->getChildrenCount(), 2u);

    trace.clear();
    vlEventManager::instance()->sendEvent(kKind11);
    EXPECT_TRUE(trace.empty()) << "a swept object's subscriptions end with it";
    frame();
    EXPECT_EQ(trace, (Trace{"a step", "c step"}));
}

TEST_F(GameSceneTest, DestroyedObjectStillHearsEventsUntilTheSweep) {
    Probe* a = add("a");
    a->listenEventType(kKind11);
    frame();
    // Marking does not detach: the parent and the subscriptions last until the next step, so a
    // handler can still be called on an object that is already marked.
    a->destroy();
    vlEventManager::instance()->sendEvent(kKind11);
    EXPECT_EQ(trace, (Trace{"a hears 11"}));
    EXPECT_EQ(a->getParent(), scene.get());
    frame();
    EXPECT_TRUE(scene->getObjects().empty());
}

TEST_F(GameSceneTest, DestroyedNeighboursAreSweptTogetherAndTheRestKeepOrder) {
    Probe* objs[5];
    const char* names[5] = {"a", "b", "c", "d", "e"};
    for (int i = 0; i < 5; ++i) objs[i] = add(names[i]);
    frame();
    // Two neighbours and the last entry: a sweep that moved on one place after an erase would pass
    // over "c", and "e" tries the end of the list.
    objs[1]->destroy();
    objs[2]->destroy();
    objs[4]->destroy();
    frame();
    EXPECT_EQ(trace, (Trace{"a step", "d step"})) << "destroyed objects are not stepped";
    EXPECT_EQ(namesOf(scene->getObjects()), (Trace{"a", "d"}));
}

TEST_F(GameSceneTest, ObjectDestroyedBeforeAdmissionIsSweptInTheFollowingStep) {
    Probe* a = add("a");
    a->destroy();
    // The sweep runs before admission, so it does not see an object that is still pending. This
    // frame admits "a" despite its mark and the next one sweeps it before any step.
    frame();
    EXPECT_EQ(namesOf(scene->getObjects()), (Trace{"a"}));
    frame();
    EXPECT_TRUE(scene->getObjects().empty());
    EXPECT_TRUE(trace.empty()) << "never stepped";
}

TEST_F(GameSceneTest, ObjectAddedToAnObjectIsDrawnByItAndSteppedByTheScene) {
    Probe* parent = add("parent");
    Probe* child = Probe::make("child", &trace);
    // The drawing parent and the stepping list are separate: the child hangs under "parent" in the
    // tree but has its own entry in the scene's list, and so steps once, after its parent.
    scene->addGameObjectToObj(child, parent, 7);
    EXPECT_EQ(child->getParent(), parent);
    EXPECT_EQ(child->getLocalZOrder(), 7);
    EXPECT_EQ(child->getGameScene(), scene.get());
    frame();
    frame();
    EXPECT_EQ(trace, (Trace{"parent step", "child step"}));
}

TEST_F(GameSceneTest, ObjectsDrawnUnderADestroyedObjectLeaveWithIt) {
    // Deleting the parent deletes the children it draws; no list may keep them.
    add("before");
    Probe* parent = add("parent");
    Probe* child = Probe::make("child", &trace);
    scene->addGameObjectToObj(child, parent, 0);
    add("after");
    frame();
    Probe* late = Probe::make("late", &trace);
    // This gives three levels, "parent", "child" and "late", of which only "parent" will be
    // marked. The other two have to be dropped from the admitted and the pending list as a result
    // of its deletion.
    scene->addGameObjectToObj(late, child, 0);  // still pending when its grandparent goes
    bool parentDeleted = false, childDeleted = false, lateDeleted = false;
    parent->deleted = &parentDeleted;
    child->deleted = &childDeleted;
    late->deleted = &lateDeleted;
    parent->destroy();
    frame();
    EXPECT_TRUE(parentDeleted);
    EXPECT_TRUE(childDeleted);
    EXPECT_TRUE(lateDeleted);
    EXPECT_EQ(namesOf(scene->getObjects()), (Trace{"before", "after"}));
    EXPECT_TRUE(scene->getPendingObjects().empty());
    trace.clear();
    frame();
    EXPECT_EQ(trace, (Trace{"before step", "after step"}));
}

TEST_F(GameSceneTest, ObjectsRemovedFromTheTreeWithoutDestroyLeaveTheLists) {
    // An action's call-back, or any code, may take an object out of the tree directly: the
    // scene must neither step nor test it after it is gone.
    Probe* a = add("a");
    Probe* b = add("b");
    Probe* c = add("c");
    frame();
    Probe* pending = add("pending");
    bool bDeleted = false, pendingDeleted = false;
    b->deleted = &bDeleted;
    pending->deleted = &pendingDeleted;
    // Drops the references the pool still holds, so that the tree has the last ones and
    // removeFromParent deletes both probes at once, without a frame.
    eng::AutoreleasePool::instance().drain();
    b->removeFromParent();
    pending->removeFromParent();
    ASSERT_TRUE(bDeleted);
    ASSERT_TRUE(pendingDeleted);
    EXPECT_EQ(namesOf(scene->getObjects()), (Trace{"a", "c"}));
    EXPECT_TRUE(scene->getPendingObjects().empty());

    // Taken away in the middle of the step (by an earlier object, and by itself): the walk goes
    // on with the next object, and the contact test with the live ones.
    Probe* d = add("d");
    frame();
    trace.clear();
    // "c" comes after "a" in the list and has not had its turn, so it is deleted ahead of the walk
    // and must not be stepped.
    a->onStep = [&](float) { c->removeFromParent(); };
    // The contact test runs while the entry of "c" has just gone in the same step; then "d" takes
    // out the very object the walk is on.
    d->onStep = [&](float) {
        scene->gameObjectMoved(d);
        d->removeFromParent();
    };
    frame();
    EXPECT_EQ(trace, (Trace{"a step", "d step"}));
    EXPECT_EQ(namesOf(scene->getObjects()), (Trace{"a"}));
    trace.clear();
    a->onStep = nullptr;
    frame();
    EXPECT_EQ(trace, (Trace{"a step"}));
}

TEST_F(GameSceneTest, AnObjectOutlivingItsSceneForgetsIt) {
    // The extra references keep both probes alive past the sweep and past the scene, so their link
    // back to the scene can be read afterwards.
    eng::RefPtr<Probe> kept(add("kept"));
    eng::RefPtr<Probe> swept(add("swept"));
    frame();
    swept->destroy();
    frame();
    EXPECT_EQ(swept->getGameScene(), nullptr) << "swept: no longer the scene's";
    EXPECT_EQ(kept->getGameScene(), scene.get());
    // "kept" was never destroyed, so its link is cleared by the scene's own end, whereas "swept"
    // lost its link in the sweep.
    scene.reset();
    EXPECT_EQ(kept->getGameScene(), nullptr);
    EXPECT_EQ(kept->getParent(), nullptr);
    // Nothing left to reach back into when they go.
    kept.reset();
    swept.reset();
}

TEST_F(GameSceneTest, MovingAnObjectCallsRecalcZ) {
    Probe* a = add("a");
    a->setPosition(eng::Vec2(3, 4));
    a->setPosition(5, 6);
    // One call for each of the two overloads of setPosition; an overload that forwarded to the
    // other and also called recalcZ itself would make it 3.
    EXPECT_EQ(a->recalcs, 2);
    EXPECT_EQ(a->getPosition(), eng::Vec2(5, 6));
}

TEST_F(GameSceneTest, PercentCoordinatesScaleByTheWorldSize) {
    scene->setWorldSize(eng::Size(1536, 2048));
    // Each axis scales by its own side of the world: 50% of 1536 is 768 and 100% of 2048 is 2048.
    EXPECT_EQ(scene->percentCoordToWorldCoord(eng::Vec2(50, 100)), eng::Vec2(768, 2048));
    EXPECT_EQ(scene->percentCoordToWorldCoord(eng::Vec2(0, 25)), eng::Vec2(0, 512));
}

TEST_F(GameSceneTest, CoveringViewsLeaveTheSceneVisible) { EXPECT_FALSE(scene->hideWhenCovered); }

// A scene that listens itself, for the destruction test.
class ListeningScene : public vlGameScene {
public:
    bool handleEvent(vlEvent*) override {
        ++heard;
        return false;
    }
    int heard = 0;
};

TEST_F(GameSceneTest, DroppingTheSceneTakesItsObjectsAndEveryoneStopsListening) {
    eng::RefPtr<ListeningScene> own(new ListeningScene());
    // new gives a count of one and the RefPtr adds another. If this one were kept, the reset below
    // would not destroy the scene.
    own->release();  // the RefPtr holds the only reference
    own->init();
    own->listenEventType(kKind3);
    bool admittedDeleted = false, pendingDeleted = false;
    Probe* admitted = Probe::make("admitted", &trace);
    own->addGameObject(admitted);
    // This step admits the first probe; the second is added after it and stays pending, so both
    // lists hold an object when the scene goes.
    own->update(0.1f);
    Probe* pending = Probe::make("pending", &trace);
    own->addGameObject(pending);
    // From here only the tree holds the probes, so the flags can be checked straight after the
    // reset with no further drain.
    eng::AutoreleasePool::instance().drain();
    admitted->deleted = &admittedDeleted;
    pending->deleted = &pendingDeleted;
    admitted->listenEventType(kKind3);
    pending->listenEventType(kKind3);
    vlEventManager::instance()->sendEvent(kKind3);
    // Shows that the scene and both probes really were listening; without this, the silence at the
    // end would prove nothing.
    ASSERT_EQ(own->heard, 1);
    ASSERT_EQ(trace, (Trace{"admitted hears 3", "pending hears 3"}));

    const vlEventListener* asListener = own.get();  // compared by address only once it is gone
    own.reset();
    EXPECT_TRUE(admittedDeleted) << "the objects go with the node tree";
    EXPECT_TRUE(pendingDeleted);
    const auto* list = vlEventManager::instance()->listenersFor(kKind3);
    // The list for a kind is still there after its listeners have left, so it is checked for the
    // scene's address, not for being absent.
    ASSERT_NE(list, nullptr);
    for (const vlListnerOneEvent& entry : *list) EXPECT_NE(entry.listener, asListener);
    trace.clear();
    vlEventManager::instance()->sendEvent(kKind3);
    EXPECT_TRUE(trace.empty());
}

// Places a probe so that its box is `box` (with anchor (0.5, 0) the box is the drawn content).
void placeBox(Probe* p, const eng::Rect& box) {
    p->setAnchorPoint(eng::Vec2(0.5f, 0));
    p->setContentSize(box.size);
    // The anchor is the middle of the bottom edge, so the position is half a width to the right of
    // the corner: the box {5, 5, 10, 10} puts the probe at (10, 5). This supposes a parent that
    // neither shifts nor scales.
    p->setPosition(box.origin + eng::Vec2(box.size.width / 2, 0));
    // A fatal assertion ends only this function; the calling test is marked as failed but goes on.
    ASSERT_EQ(p->getBoundingBox(), box);
}

TEST_F(GameSceneTest, ContactsAreReportedOncePerSideMovedObjectFirst) {
    struct Case {
        eng::Rect moved, other;
        bool touch;
        const char* what;
    };
    // Shared edges and corners count as contact, so 10 against 10 touches and 10 against 10.5 does
    // not. A box without width or height meets nothing, even inside another box and whichever side
    // moved.
    const Case cases[] = {
        {{0, 0, 10, 10}, {5, 5, 10, 10}, true, "overlapping"},
        {{0, 0, 10, 10}, {10, 0, 10, 10}, true, "sharing the right edge"},
        {{0, 0, 10, 10}, {0, 10, 10, 10}, true, "sharing the top edge"},
        {{0, 0, 10, 10}, {10, 10, 5, 5}, true, "sharing a corner"},
        {{0, 0, 10, 10}, {10.5f, 0, 10, 10}, false, "apart"},
        {{2, 2, 0, 5}, {0, 0, 10, 10}, false, "zero width, inside the other"},
        {{0, 0, 10, 10}, {2, 2, 0, 5}, false, "the other has zero width"},
        {{2, 2, 5, 0}, {0, 0, 10, 10}, false, "zero height"},
    };
    for (const Case& c : cases) {
        Probe* moved = add("moved");
        Probe* other = add("other");
        Probe* far = add("far");
        placeBox(moved, c.moved);
        placeBox(other, c.other);
        placeBox(far, {500, 500, 10, 10});
        // The probes must be admitted first, as the contact test leaves pending objects out.
        frame();
        trace.clear();
        scene->gameObjectMoved(moved);
        const Trace expected = c.touch ? Trace{"moved meets other", "other meets moved"} : Trace{};
        EXPECT_EQ(trace, expected) << c.what;
        // The scene is shared by the cases, so the probes are swept before the next one; otherwise
        // old boxes in the same place would add contacts to its trace.
        for (Probe* p : {moved, other, far}) p->destroy();
        frame();
        trace.clear();
    }
}

TEST_F(GameSceneTest, ContactsSkipDestroyedAndPendingObjects) {
    Probe* moved = add("moved");
    Probe* gone = add("gone");
    for (Probe* p : {moved, gone}) placeBox(p, {0, 0, 10, 10});
    frame();
    Probe* pending = add("pending");
    placeBox(pending, {0, 0, 10, 10});
    // Marked but not yet swept, so "gone" is still in the scene's list with an overlapping box;
    // the contact test has to look at the mark itself.
    gone->destroy();
    trace.clear();
    scene->gameObjectMoved(moved);
    EXPECT_TRUE(trace.empty());

    moved->destroy();
    frame();  // `pending` is admitted, the others are swept
    Probe* fresh = add("fresh");
    placeBox(fresh, {0, 0, 10, 10});
    frame();
    trace.clear();
    scene->gameObjectMoved(fresh);
    // The same "pending" that was passed over above is met once it is admitted, so its earlier
    // silence came from its state and not from its box.
    EXPECT_EQ(trace, (Trace{"fresh meets pending", "pending meets fresh"}));
}

TEST_F(GameSceneTest, ContactsSkipAnObjectDestroyedByAnEarlierContact) {
    Probe* moved = add("moved");
    Probe* b = add("b");
    Probe* c = add("c");
    for (Probe* p : {moved, b, c}) placeBox(p, {0, 0, 10, 10});
    frame();
    // "c" overlaps as well and comes later in the list. Its mark is set during the walk, so it is
    // skipped only because the mark is read when its turn comes, not when the walk starts.
    b->onMeet = [c](vlGameObject*) { c->destroy(); };
    trace.clear();
    scene->gameObjectMoved(moved);
    EXPECT_EQ(trace, (Trace{"moved meets b", "b meets moved"}));
}

TEST_F(GameSceneTest, APairIsReportedWhenEitherSideReactsToTheOther) {
    struct Case {
        bool movedReacts, otherReacts;
        bool reported;
    };
    const Case cases[] = {
        {true, true, true},
        {true, false, true},  // both sides still hear of it
        {false, true, true},
        {false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "moved reacts " << c.movedReacts << ", other " << c.otherReacts);
        Probe* moved = add("moved");
        Probe* other = add("other");
        Probe* ignored = add("ignored");  // overlaps too, but neither side reacts to the pair
        // Both sides have to refuse for the pair to stay silent. "moved" refuses this one by name,
        // so it stays out even in the cases where "moved" reacts to others.
        moved->ignores = "ignored";
        ignored->reacts = false;
        for (Probe* p : {moved, other, ignored}) placeBox(p, {0, 0, 10, 10});
        moved->reacts = c.movedReacts;
        other->reacts = c.otherReacts;
        frame();
        trace.clear();
        scene->gameObjectMoved(moved);
        // When one side alone reacts, both still get their call, the moved object first.
        const Trace expected = c.reported ? Trace{"moved meets other", "other meets moved"} : Trace{};
        EXPECT_EQ(trace, expected);
        for (Probe* p : {moved, other, ignored}) p->destroy();
        frame();
        trace.clear();
    }
}

TEST_F(GameSceneTest, AContactHandlerThatMovesTheMovedObjectChangesTheContactsAfterIt) {
    Probe* moved = add("moved");
    Probe* mover = add("mover");
    Probe* here = add("here");
    Probe* there = add("there");
    placeBox(moved, {0, 0, 10, 10});
    placeBox(mover, {0, 0, 10, 10});
    placeBox(here, {5, 5, 10, 10});
    placeBox(there, {200, 200, 10, 10});
    frame();
    // The first contact carries the moved object from `here` to `there`.
    mover->onMeet = [&](vlGameObject*) { placeBox(moved, {205, 205, 10, 10}); };
    trace.clear();
    scene->gameObjectMoved(moved);
    // "here" spans 5 to 15 and overlapped the moved object's first box, but its turn comes after
    // the jump to 205, so it is not met. "there" spans 200 to 210 and is. The moved box is thus
    // read again for each object.
    EXPECT_EQ(trace,
              (Trace{"moved meets mover", "mover meets moved", "moved meets there", "there meets moved"}));
}

TEST_F(GameSceneTest, BoundingBoxFollowsTheAnchorAndTheScalesOfTheChain) {
    struct Case {
        eng::Vec2 parentPos;
        float parentScale;
        eng::Vec2 pos, anchor;
        eng::Size content;
        float scale;
        eng::Rect expected;
        const char* what;
    };
    // In x the box is centred on the position whatever the anchor: 100 - 50 / 2 = 75 in the first
    // three cases. Scales of parent and child multiply: 50 wide at 2 and 0.5 stays 50, and with
    // the origin at 10 + 2 * 5 = 20 the left edge is 20 - 25 = -5.
    const Case cases[] = {
        {{0, 0}, 1, {100, 200}, {0, 0}, {50, 20}, 1, {75, 200, 50, 20}, "origin (100, 200), anchor (0, 0)"},
        // anchor (0.5, 0.5): the world origin is the bottom-left of the content
        {{0, 0}, 1, {100, 200}, {0.5f, 0.5f}, {50, 20}, 1, {75, 180, 50, 20}, "centred anchor"},
        {{0, 0}, 1, {100, 200}, {1, 1}, {50, 20}, 1, {75, 160, 50, 20}, "top-right anchor"},
        // parent at (10, 20) scaled 2: the child's origin (5, 5) lands at (20, 30)
        {{10, 20}, 2, {5, 5}, {0, 0}, {50, 20}, 1, {-30, 30, 100, 40}, "scaled parent"},
        {{10, 20}, 2, {5, 5}, {0, 0}, {50, 20}, 0.5f, {-5, 30, 50, 20}, "scales multiply"},
    };
    for (const Case& c : cases) {
        eng::RefPtr<eng::Node> holder = eng::Node::create();
        holder->setPosition(c.parentPos);
        holder->setScale(c.parentScale);
        // The holder is a plain node added as a child, so it takes part in the transform chain but
        // not in the scene's object lists; the probe under it is not in them either.
        scene->addChild(holder.get());
        Probe* p = Probe::make("p", nullptr);
        holder->addChild(p);
        p->setAnchorPoint(c.anchor);
        p->setContentSize(c.content);
        p->setScale(c.scale);
        p->setPosition(c.pos);
        const eng::Rect box = p->getBoundingBox();
        EXPECT_FLOAT_EQ(box.origin.x, c.expected.origin.x) << c.what;
        EXPECT_FLOAT_EQ(box.origin.y, c.expected.origin.y) << c.what;
        EXPECT_FLOAT_EQ(box.size.width, c.expected.size.width) << c.what;
        EXPECT_FLOAT_EQ(box.size.height, c.expected.size.height) << c.what;
        // The two getters must give the same box, compared exactly, while the values above allow
        // for float rounding.
        EXPECT_EQ(p->boundingBox(), box);
        scene->removeChild(holder.get());
    }
}

TEST_F(GameSceneTest, MirroredAncestorKeepsTheBoxSpanWithAPositiveSizeAndItsContacts) {
    // Holder at (100, 0) mirrored on x: the child's origin (5, 5) lands at (95, 5) and its
    // width counts -50, so the box spans x 70..120; it is stored with a positive width.
    eng::RefPtr<eng::Node> holder = eng::Node::create();
    holder->setPosition(eng::Vec2(100, 0));
    holder->setScale(-1, 1);
    scene->addChild(holder.get());
    Probe* mirrored = add("mirrored");
    // No frame may run between add and this line: the reference waiting in the pool is what keeps
    // the probe alive while it has no parent.
    mirrored->removeFromParent();  // still in the scene's lists, now drawn under the mirror
    holder->addChild(mirrored);
    mirrored->setAnchorPoint(eng::Vec2(0, 0));
    mirrored->setContentSize(eng::Size(50, 20));
    mirrored->setPosition(eng::Vec2(5, 5));
    EXPECT_EQ(mirrored->getBoundingBox(), eng::Rect(70, 5, 50, 20));

    Probe* inside = add("inside");
    placeBox(inside, {80, 10, 5, 5});  // wholly inside the span, touching no edge
    frame();
    trace.clear();
    // Left as x 120 with width -50, the box would end to the left of where it starts, and a
    // comparison of edges could miss the 80 to 85 span of "inside".
    scene->gameObjectMoved(mirrored);
    EXPECT_EQ(trace, (Trace{"mirrored meets inside", "inside meets mirrored"}));
}

TEST(GameObjectCreate, UnregisteredTypeLogsAndGivesNull) {
    sltest::LogLines log;
    eng::setLogToStderr(false);
    eng::ValueDict d;
    d.set("type", "NoSuchObjectType");
    eng::RefPtr<eng::Dictionary> dict = eng::Dictionary::create(d);
    EXPECT_EQ(vlGameObject::create(dict.get()), nullptr);
    // Switched back before the assertions: there is no fixture to do it, and a fatal failure would
    // leave the test with the log still off.
    eng::setLogToStderr(true);
    // Fatal, because the next check reads the first line and needs it to exist.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("Error GetStrCallBacks can't find type: NoSuchObjectType"),
              std::string::npos)
        << log.lines()[0];
}

// A registered type whose initialisation refuses, after it has subscribed to an event.
class Refusing : public vlGameObject {
public:
    ~Refusing() override { ++destroyedCount(); }
    bool init(eng::Dictionary* description) override {
        // The base initialisation reads the description and subscribes to its events, so by the
        // time this returns false there is something to undo.
        vlGameObject::init(description);
        return false;
    }
    bool handleEvent(vlEvent*) override {
        ++heardCount();
        return false;
    }
    // A function-local static is shared by all instances and outlives them, so the tests compare
    // it with an earlier reading and not with a fixed number.
    static int& destroyedCount() {
        static int n = 0;
        return n;
    }
    static int& heardCount() {
        static int n = 0;
        return n;
    }
};

TEST(GameObjectCreate, RefusedInitialisationLogsGivesNullAndFreesTheObject) {
    vlGameObjectFactory::instance().RegisterStrCallBacks(
        "RefusingType", []() -> vlGameObject* { return eng::autoreleased(new Refusing()); });
    eng::ValueDict d;
    d.set("type", "RefusingType");
    d.set("events", eng::ValueArray{eng::Value("3")});
    eng::RefPtr<eng::Dictionary> dict = eng::Dictionary::create(d);
    // Clears references still waiting in the pool, so that the count read next does not fall later
    // for reasons unrelated to the object.
    eng::AutoreleasePool::instance().drain();
    const unsigned before = dict->referenceCount();
    const int destroyedBefore = Refusing::destroyedCount();

    sltest::LogLines log;
    eng::setLogToStderr(false);
    EXPECT_EQ(vlGameObject::create(dict.get()), nullptr);
    eng::setLogToStderr(true);
    EXPECT_TRUE(log.contains("vlGameObject init failed for type: RefusingType"));
    // After a refusal the object lives on in the pool, still holding its description; the counts
    // below are right only after this drain.
    eng::AutoreleasePool::instance().drain();
    EXPECT_EQ(Refusing::destroyedCount(), destroyedBefore + 1) << "freed at the end of the frame";
    EXPECT_EQ(dict->referenceCount(), before) << "its description went with it";
    const int heardBefore = Refusing::heardCount();
    // Matches the "3" in the description, so a subscription left behind would raise the count.
    vlEventManager::instance()->sendEvent(kKind3);
    EXPECT_EQ(Refusing::heardCount(), heardBefore) << "its subscriptions went with it";
}

// A registered type of the tests.
class Described : public vlGameObject {
public:
    bool handleEvent(vlEvent* e) override {
        heard.push_back(e->type);
        return false;
    }
    std::vector<int> heard;
};

TEST(GameObjectCreate, RegisteredTypeIsInitialisedFromTheDescription) {
    vlGameObjectFactory::instance().RegisterStrCallBacks(
        "DescribedType", []() -> vlGameObject* { return eng::autoreleased(new Described()); });
    eng::ValueDict d;
    d.set("type", "DescribedType");
    d.set("events", eng::ValueArray{eng::Value("1"), eng::Value("13")});
    eng::RefPtr<eng::Dictionary> dict = eng::Dictionary::create(d);
    eng::AutoreleasePool::instance().drain();
    const unsigned before = dict->referenceCount();
    {
        eng::RefPtr<vlGameObject> object = vlGameObject::create(dict.get());
        ASSERT_TRUE(object);
        EXPECT_EQ(object->getType(), "DescribedType");
        EXPECT_EQ(object->getDescription(), dict.get());
        EXPECT_EQ(dict->referenceCount(), before + 1) << "the description is retained";
        // Kind 3 is sent between the two described kinds and must be missing from the result,
        // which also shows that "1" and "13" were read as whole numbers.
        for (vlEventType t : {kKind1, kKind3, kKind13})
            vlEventManager::instance()->sendEvent(t);
        EXPECT_EQ(static_cast<Described*>(object.get())->heard, (std::vector<int>{1, 13}));
        EXPECT_EQ(object->getPriority(kKind1), 0);
        // Gives up the pool's reference inside the block, leaving the RefPtr with the last one.
        // The object then dies at the closing brace and lets go of the description before the
        // count is checked.
        eng::AutoreleasePool::instance().drain();
    }
    EXPECT_EQ(dict->referenceCount(), before) << "released with the object";
}

}  // namespace
