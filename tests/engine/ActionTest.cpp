// Actions and the action manager: interval progress, sequences that carry left-over time,
// call-backs that change the tree while actions run, pause-all and exact resume.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "EngineTest.h"
#include "Probes.h"
#include "eng/Action.h"
#include "eng/ActionManager.h"
#include "eng/FrameDriver.h"
#include "eng/Node.h"

namespace {

using eng::Node;
using eng::Vec2;
using enginetest::Trace;
using enginetest::TraceNode;

// Quarter-second frames: every time below is exact in binary.
class ActionTest : public sltest::EngineTest {
protected:
    // Gives each test a running scene with a fixed 0.25 s step. An action started between frames
    // spends its first frame at 0 s elapsed, so one lasting 1 s needs five frames, not four.
    void SetUp() override {
        EngineTest::SetUp();
        driver().setFixedDeltaTime(0.25f);
        scene_ = eng::Scene::create();
        driver().runWithScene(scene_);
    }
    /// A node in the running scene, held only by the scene after the next frame.
    Node* addNode(Node* node = nullptr) {
        if (!node) node = Node::create();
        scene_->addChild(node);
        // The pointer is not an owning one. A test that takes the node out of the scene must not
        // use it afterwards unless something else, such as a RefPtr, still holds it.
        return node;
    }
    // Outlives TearDown, where the last nodes of a test may die.
    Trace trace;
    size_t actionsOf(const Node* node) {
        return driver().getActionManager().numberOfRunningActionsInTarget(node);
    }
    eng::Scene* scene_ = nullptr;
};

// One row of the table below. The length of `expected` also sets how many frames are run, so an
// entry too few or too many fails the checks on when the action ends.
struct ProgressCase {
    const char* what;
    std::function<void(Node*)> prepare;
    // A factory rather than a ready action, so that the action is made just before it is run,
    // after the frames of the earlier cases have drained the pool.
    std::function<eng::Action*()> make;
    std::vector<Vec2> expected;  // (x, y) or (opacity, 0) after each frame; done after the last
    bool opacity;
};

TEST_F(ActionTest, IntervalActionsStartAtZeroOnTheirFirstFrameAndEndExactlyOnTime) {
    // The expected values are start + change * elapsed / duration. FadeTo from 255 to 55 over 1 s
    // loses 50 a frame: 205 after 0.25 s, 155 after 0.5 s. FadeIn is at 127.5 halfway, which has
    // to come out as 128.
    const ProgressCase cases[] = {
        {"MoveTo",
         [](Node* n) { n->setPosition(0, 0); },
         [] {
             return eng::MoveTo::create(1, {100, -40});
         },
         {{0, 0}, {25, -10}, {50, -20}, {75, -30}, {100, -40}},
         false},
        {"MoveBy",
         [](Node* n) { n->setPosition(5, 5); },
         [] {
             // The offset counts from where the node stands when the move starts: halfway, (5, 5)
             // plus half of (10, -20) is (10, -5).
             return eng::MoveBy::create(0.5f, {10, -20});
         },
         {{5, 5}, {10, -5}, {15, -15}},
         false},
        {"FadeTo",
         [](Node* n) { n->setOpacity(255); },
         [] { return eng::FadeTo::create(1, 55); },
         {{255, 0}, {205, 0}, {155, 0}, {105, 0}, {55, 0}},
         true},
        {"FadeIn rounds to the nearest step",
         [](Node* n) { n->setOpacity(0); },
         [] { return eng::FadeIn::create(0.5f); },
         {{0, 0}, {128, 0}, {255, 0}},
         true},
        {"zero duration ends on the first frame",
         [](Node* n) { n->setPosition(1, 2); },
         [] {
             // With no duration there is no frame at the start position: the single entry is
             // already the target, and the action is gone after that frame.
             return eng::MoveTo::create(0, {9, 9});
         },
         {{9, 9}},
         false},
    };
    for (const ProgressCase& c : cases) {
        SCOPED_TRACE(c.what);
        Node* node = addNode();
        c.prepare(node);
        node->runAction(c.make());
        for (size_t frame = 0; frame < c.expected.size(); ++frame) {
            SCOPED_TRACE("frame " + std::to_string(frame + 1));
            // Checked before the last frame too, so an action that is removed one frame early
            // fails here even if its value is already right.
            EXPECT_EQ(actionsOf(node), 1u) << "still running before this frame";
            runFrames(1);
            // An opacity is put in x with 0 in y, so both kinds of case share the two comparisons
            // below.
            Vec2 got = c.opacity ? Vec2(node->getOpacity(), 0) : node->getPosition();
            EXPECT_NEAR(got.x, c.expected[frame].x, 1e-3f);
            EXPECT_NEAR(got.y, c.expected[frame].y, 1e-3f);
        }
        EXPECT_EQ(actionsOf(node), 0u) << "finished actions are removed";
        node->removeFromParent();
    }
}

TEST_F(ActionTest, SequenceCarriesTheTimeLeftOverByOneActionIntoTheNext) {
    Node* node = addNode();
    int calls = 0;
    node->runAction(
        eng::Sequence::create({eng::MoveBy::create(0.3f, {30, 0}), eng::MoveBy::create(1, {0, 100}),
                               eng::CallFunc::create([&] { ++calls; })}));
    // Elapsed time runs 0, 0.25, 0.5 and so on. The third frame ends the first move at 0.3 s and
    // hands the other 0.2 s to the second, hence y = 20 at once. Dropping the remainder would give
    // y = 0 there and shift every later value.
    const Vec2 expected[] = {{0, 0}, {25, 0}, {30, 20}, {30, 45}, {30, 70}, {30, 95}, {30, 100}};
    for (size_t frame = 0; frame < std::size(expected); ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame + 1));
        EXPECT_EQ(calls, 0);
        runFrames(1);
        EXPECT_NEAR(node->getPositionX(), expected[frame].x, 1e-3f);
        EXPECT_NEAR(node->getPositionY(), expected[frame].y, 1e-3f);
    }
    // 0.3 + 1.0 s ends 0.05 s into the seventh frame: the call-back runs in that frame.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(actionsOf(node), 0u);
    // Extra frames after the end show that the call-back is not repeated.
    runFrames(3);
    EXPECT_EQ(calls, 1);
}

TEST_F(ActionTest, InstantActionsOfASequenceAllRunOnItsFirstFrameInOrderAndNestedSequencesCarryToo) {
    Node* node = addNode();
    node->runAction(eng::Sequence::create({eng::CallFunc::create([&] { trace.push_back("one"); }),
                                           eng::CallFunc::create([&] { trace.push_back("two"); })}));
    runFrames(1);
    EXPECT_EQ(trace, (Trace{"one", "two"}));

    node->setPosition(0, 0);
    auto* inner =
        eng::Sequence::create({eng::MoveBy::create(0.1f, {1, 0}), eng::MoveBy::create(0.1f, {1, 0})});
    node->runAction(eng::Sequence::create({inner, eng::MoveBy::create(1, {0, 100})}));
    // A sequence reports the sum of its parts, 0.1 + 0.1, when it is itself a part of another
    // sequence.
    EXPECT_FLOAT_EQ(inner->getDuration(), 0.2f);
    runFrames(2);  // 0 s, then 0.25 s: the inner pair is done and 0.05 s go to the last move
    EXPECT_NEAR(node->getPositionX(), 2, 1e-3f);
    EXPECT_NEAR(node->getPositionY(), 5, 1e-3f);
}

TEST_F(ActionTest, ACallFuncMayRemoveItsNodeWhichThenDiesSafely) {
    Node* node = addNode(TraceNode::create("n", &trace));
    runFrames(1);  // only the scene holds it now
    trace.clear();
    // The lambda captures a plain pointer on purpose: a RefPtr inside the node's own action would
    // keep the node alive and hide the moment it dies. The move behind the call-back and the
    // separate move queued next must both be dropped while the manager is still stepping this
    // node.
    node->runAction(eng::Sequence::create(
        {eng::CallFunc::create([node] { node->removeFromParent(); }), eng::MoveBy::create(1, {50, 0})}));
    node->runAction(eng::MoveBy::create(1, {0, 50}));
    runFrames(1);
    EXPECT_EQ(trace, (Trace{"n exit", "n dies"}));
    EXPECT_EQ(actionsOf(node), 0u);
    // A step left over for the dead node would show up in these frames, as a crash or as another
    // trace entry.
    runFrames(2);
    EXPECT_EQ(trace.size(), 2u);
}

TEST_F(ActionTest, ACallFuncMayStopItsNodesActionsAndStartNewOnes) {
    Node* node = addNode();
    Node* other = addNode();
    node->setPosition(0, 0);
    other->setPosition(0, 0);
    eng::Action* laterOnNode = nullptr;
    // The call-back runs first; the move queued after it must not take this frame's step.
    node->runAction(eng::CallFunc::create([&] {
        // The call-back changes two lists during the manager's step: the one that holds the
        // running call-back itself and the one of another target. Each old move would reach x =
        // 100 if it survived.
        node->stopAllActions();
        laterOnNode = node->runAction(eng::MoveBy::create(0.5f, {0, 10}));
        other->stopAllActions();
        other->runAction(eng::MoveBy::create(0.5f, {0, 10}));
    }));
    node->runAction(eng::MoveBy::create(0.25f, {100, 0}));
    other->runAction(eng::MoveBy::create(0.25f, {100, 0}));
    runFrames(1);
    EXPECT_EQ(node->getPositionX(), 0) << "stopped before its first step";
    EXPECT_EQ(other->getPositionX(), 0);
    EXPECT_EQ(actionsOf(node), 1u);
    EXPECT_EQ(actionsOf(other), 1u);
    ASSERT_NE(laterOnNode, nullptr);
    // A 0.5 s move takes three frames: 0, 0.25 and 0.5 s. Three more are therefore enough whether
    // or not the new moves already had their zero-time step in the frame that created them.
    runFrames(3);
    EXPECT_NEAR(node->getPositionY(), 10, 1e-3f);
    EXPECT_NEAR(other->getPositionY(), 10, 1e-3f);
    EXPECT_EQ(actionsOf(node), 0u);
}

TEST_F(ActionTest, ACallFuncInsideASequenceMayStopThatSequence) {
    Node* node = addNode();
    node->setPosition(0, 0);
    int after = 0;
    // All parts up to the move would otherwise run in the same frame, so the sequence has to
    // notice straight after the first call-back that it has been stopped.
    node->runAction(eng::Sequence::create({eng::CallFunc::create([&] { node->stopAllActions(); }),
                                           eng::CallFunc::create([&] { ++after; }),
                                           eng::MoveBy::create(0.25f, {10, 0})}));
    runFrames(3);
    EXPECT_EQ(after, 0) << "nothing after the stop runs";
    EXPECT_EQ(node->getPositionX(), 0);
    EXPECT_EQ(actionsOf(node), 0u);
}

TEST_F(ActionTest, PauseAllReturnsExactlyTheTargetsItPausedAndResumeTargetsUndoesOnlyThat) {
    auto& manager = driver().getActionManager();
    Node* moving = addNode();
    Node* pausedBefore = addNode();
    // Has no actions, so it must not turn up in the list that pause-all returns.
    Node* idle = addNode();
    (void)idle;
    for (Node* n : {moving, pausedBefore}) {
        n->setPosition(0, 0);
        n->runAction(eng::MoveBy::create(1, {100, 0}));
    }
    runFrames(2);  // 0 and 25
    // Paused by hand before pause-all. It must be missing from the returned list, because resuming
    // that list would otherwise undo this pause as well.
    manager.pauseTarget(pausedBefore);

    std::vector<eng::RefPtr<Node>> paused = manager.pauseAllRunningActions();
    ASSERT_EQ(paused.size(), 1u);
    EXPECT_EQ(paused[0].get(), moving);
    EXPECT_TRUE(manager.isTargetPaused(moving));
    // Only the first call's list can undo the pause. A caller that overwrites it with the result
    // of a second call has nothing left to resume.
    EXPECT_TRUE(manager.pauseAllRunningActions().empty()) << "nothing left to pause";

    // A new action on a paused target waits with the others.
    moving->runAction(eng::FadeTo::create(0.25f, 0));
    // Four frames are one second, enough to finish the moves and the new fade if the pause leaked.
    runFrames(4);
    EXPECT_NEAR(moving->getPositionX(), 25, 1e-3f);
    EXPECT_NEAR(pausedBefore->getPositionX(), 25, 1e-3f);
    EXPECT_EQ(moving->getOpacity(), 255);

    manager.resumeTargets(paused);
    EXPECT_FALSE(manager.isTargetPaused(moving));
    EXPECT_TRUE(manager.isTargetPaused(pausedBefore)) << "paused for another reason: stays paused";
    // The move goes on from 0.25 s to 0.5 s, so x goes from 25 to 50. A restarted action would
    // spend this frame at 0 s and stay at 25.
    runFrames(1);
    EXPECT_NEAR(moving->getPositionX(), 50, 1e-3f);
    EXPECT_NEAR(pausedBefore->getPositionX(), 25, 1e-3f);
}

TEST_F(ActionTest, PausedListKeepsItsNodesAliveAfterTheyLeaveTheTree) {
    Node* node = addNode(TraceNode::create("n", &trace));
    node->runAction(eng::MoveBy::create(1, {1, 0}));
    runFrames(1);
    trace.clear();
    auto paused = driver().getActionManager().pauseAllRunningActions();
    node->removeFromParent();  // clean-up drops the manager's reference
    EXPECT_EQ(trace, (Trace{"n exit"}));
    driver().getActionManager().resumeTargets(paused);  // must not touch freed memory
    // The list held the last reference, so the node dies here and not at its removal from the
    // tree.
    paused.clear();
    EXPECT_EQ(trace, (Trace{"n exit", "n dies"}));
}

TEST_F(ActionTest, ActionsAdvanceOnNodesOutsideTheRunningScene) {
    eng::RefPtr<Node> loose(Node::create());
    loose->setOpacity(0);
    loose->runAction(eng::FadeIn::create(0.25f));
    // The first frame is the one at 0 s and the second completes the 0.25 s fade, although no
    // scene contains the node.
    runFrames(2);
    EXPECT_EQ(loose->getOpacity(), 255);
}

TEST_F(ActionTest, RefusedActionsAreLoggedAndChangeNothing) {
    sltest::LogLines log;
    Node* node = addNode();
    EXPECT_EQ(node->runAction(nullptr), nullptr);
    EXPECT_TRUE(log.contains("null action"));

    eng::Action* move = eng::MoveBy::create(1, {1, 0});
    node->runAction(move);
    // The second call is refused and not queued as a copy, so the count stays at one.
    node->runAction(move);
    EXPECT_TRUE(log.contains("already running"));
    EXPECT_EQ(actionsOf(node), 1u);

    // One null entry refuses the whole list: the result is null, not a shorter sequence.
    EXPECT_EQ(eng::Sequence::create({eng::MoveBy::create(1, {1, 0}), nullptr}), nullptr);
    EXPECT_TRUE(log.contains("null action in the list"));
}

TEST_F(ActionTest, RemovingAnActionStopsItAndForgetsItsTarget) {
    Node* node = addNode();
    node->setPosition(0, 0);
    eng::Action* move = node->runAction(eng::MoveBy::create(1, {100, 0}));
    // Keeps the action alive once the manager lets go of it, so that its target can still be read
    // below.
    eng::RefPtr<eng::Action> keep(move);
    runFrames(2);
    driver().getActionManager().removeAction(move);
    EXPECT_EQ(move->getTarget(), nullptr);
    EXPECT_EQ(actionsOf(node), 0u);
    // Two frames brought x to 25. It must still be 25 after two more, where a running move would
    // have reached 75.
    runFrames(2);
    EXPECT_NEAR(node->getPositionX(), 25, 1e-3f);
}

}  // namespace
