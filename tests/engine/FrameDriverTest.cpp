// The frame driver: the order of a frame's steps, stopping and restarting the loop, the
// clock and fixed step, statistics, life-cycle events and quitting.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineTest.h"
#include "Probes.h"
#include "eng/Action.h"
#include "eng/Application.h"
#include "eng/FrameDriver.h"
#include "eng/HeadlessPlatform.h"
#include "eng/Node.h"
#include "eng/Renderer.h"
#include "eng/Touch.h"

namespace {

using enginetest::only;
using enginetest::Trace;
using enginetest::TraceNode;

// The trace outlives TearDown, where the last nodes of a test may die.
class FrameDriverTest : public sltest::EngineTest {
protected:
    Trace trace;
};

// An object that notes when the pool finally releases it.
class Mortal : public eng::Ref {
public:
    explicit Mortal(Trace* trace) : trace_(trace) {}
    // The destructor is the probe: the entry appears at the moment the last reference goes, which
    // for an autoreleased object is when the pool drains.
    ~Mortal() override { trace_->push_back("drain"); }

private:
    Trace* trace_;
};

TEST_F(FrameDriverTest, AFrameRunsInputThenUpdatesThenActionsThenDrawThenDrainsThePool) {
    eng::Scene* scene = eng::Scene::create();
    driver().runWithScene(scene);
    auto* node = TraceNode::create("node", &trace);
    scene->addChild(node);
    // A first frame gets the entries for entering the scene and the first draw out of the way, so
    // the trace below holds one frame only.
    runFrames(1);
    trace.clear();

    auto* listener = eng::TouchListener::create();
    listener->onTouchesBegan = [&](const std::vector<eng::Touch*>&) {
        trace.push_back("input");
        // Made in the first step of the frame and owned by the pool alone, so its "drain" entry
        // coming last proves that the pool is emptied after drawing and not between the steps.
        eng::autoreleased(new Mortal(&trace));
    };
    driver().getTouchDispatch().addListener(listener, 0);
    node->scheduleUpdate();
    node->runAction(eng::CallFunc::create([&] { trace.push_back("action"); }));
    // Queued last but expected first: the order in the trace comes from the frame's steps, not
    // from the order in which the test sets things up.
    platform().queueTouches(eng::TouchPhase::Began, {eng::Touch(0, {1, 1})});
    runFrames(1);
    EXPECT_EQ(trace, (Trace{"input", "node update", "action", "node draw", "drain"}));
}

TEST_F(FrameDriverTest, StoppedLoopOnlyPollsInputAndARestartGivesATinyFirstDt) {
    driver().setFixedDeltaTime(0);  // the real (headless) clock: each frame is paced by sleep
    eng::Scene* scene = eng::Scene::create();
    driver().runWithScene(scene);
    auto* node = TraceNode::create("node", &trace);
    scene->addChild(node);
    node->scheduleUpdate();
    runFrames(3);
    EXPECT_FLOAT_EQ(node->lastDt, float(driver().getAnimationInterval()))
        << "paced frames are one interval apart";
    EXPECT_EQ(driver().getTotalFrames(), 3u);

    int touches = 0;
    auto* listener = eng::TouchListener::create();
    listener->onTouchesBegan = [&](const std::vector<eng::Touch*>&) { ++touches; };
    driver().getTouchDispatch().addListener(listener, 0);

    driver().stopAnimation();
    EXPECT_FALSE(driver().isAnimating());
    trace.clear();
    platform().queueTouches(eng::TouchPhase::Began, {eng::Touch(0, {0, 0})});
    // At 0.1 s this move would be long finished after 30 frames if actions still ran.
    node->runAction(eng::MoveBy::create(0.1f, {10, 0}));
    runFrames(30);  // half a second of stopped frames
    EXPECT_EQ(touches, 1) << "input is still polled";
    EXPECT_TRUE(trace.empty()) << "no updates and no drawing while stopped";
    EXPECT_EQ(node->getPositionX(), 0) << "no actions while stopped";
    EXPECT_EQ(driver().getTotalFrames(), 3u);

    driver().startAnimation();
    runFrames(1);
    EXPECT_GT(node->lastDt, 0.0f);
    // A normal frame here is 1/60 s, about 0.0167 s. The limit of 0.005 s thus rules out both the
    // stopped time and an ordinary full interval, while the check above rules out zero.
    EXPECT_LT(node->lastDt, 0.005f) << "the stopped half second is not handed to the game";
    runFrames(1);
    EXPECT_FLOAT_EQ(node->lastDt, float(driver().getAnimationInterval()));
}

TEST_F(FrameDriverTest, FixedStepGivesEveryFrameTheSameDtEvenAcrossARestart) {
    driver().setFixedDeltaTime(0.125f);
    // The interval differs from the fixed step on purpose: a dt taken from the pacing would be
    // about 0.033 and not 0.125.
    driver().setAnimationInterval(1.0 / 30);
    eng::Scene* scene = eng::Scene::create();
    driver().runWithScene(scene);
    auto* node = TraceNode::create("node", &trace);
    scene->addChild(node);
    node->scheduleUpdate();
    std::vector<float> dts;
    node->onUpdate = [&](float dt) { dts.push_back(dt); };
    runFrames(2);
    driver().stopAnimation();
    runFrames(2);
    driver().startAnimation();
    runFrames(2);
    // Two frames before the stop and two after the restart. The two stopped frames add no entry,
    // and the first frame after the restart gets the full step, not the tiny one of the real
    // clock.
    EXPECT_EQ(dts, (std::vector<float>{0.125f, 0.125f, 0.125f, 0.125f}));
    EXPECT_FLOAT_EQ(driver().getDeltaTime(), 0.125f);
}

TEST_F(FrameDriverTest, AnimationIntervalRefusesNonPositiveValues) {
    sltest::LogLines log;
    // A valid value is set first, so the check below shows that a refused value leaves the current
    // interval as it was.
    driver().setAnimationInterval(1.0 / 30);
    for (double bad : {0.0, -1.0}) driver().setAnimationInterval(bad);
    EXPECT_DOUBLE_EQ(driver().getAnimationInterval(), 1.0 / 30);
    EXPECT_EQ(log.count("not a positive interval"), 2u);
}

TEST_F(FrameDriverTest, StatisticsLogOneLineWithFpsAndDrawCallsPerSecondWhileOn) {
    sltest::LogLines log;
    runFrames(120);
    EXPECT_EQ(log.count("fps"), 0u) << "off by default";
    driver().setDisplayStats(true);
    // 125 frames at 1/60 s are about 2.08 s, which makes two lines. The five spare frames keep
    // rounding in the summed time from costing the second one.
    runFrames(125);  // a little over two seconds at 60 frames per second
    EXPECT_EQ(log.count("fps"), 2u);
    // The failure message prints the last log line. The test for an empty log is needed because
    // back() on an empty vector is undefined.
    EXPECT_TRUE(log.contains("60.0 fps")) << (log.lines().empty() ? "" : log.lines().back());
    EXPECT_TRUE(log.contains("draw calls"));
    driver().setDisplayStats(false);
    runFrames(120);
    EXPECT_EQ(log.count("fps"), 2u);
}

TEST_F(FrameDriverTest, WindowSizeComesFromThePlatform) {
    EXPECT_EQ(driver().getWinSize(), eng::Size(768, 1024));
    // The size is changed after it has been read once, so a driver that kept the first answer
    // would fail the next check.
    platform().setWindowPoints({640, 960});
    EXPECT_EQ(driver().getWinSize(), eng::Size(640, 960));
    EXPECT_FLOAT_EQ(driver().getContentScale(), 1.0f);
    EXPECT_TRUE(driver().hasView());
}

// An application that records the life-cycle hooks the driver forwards.
class RecordingApp : public eng::Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override { trace.push_back("background"); }
    void applicationWillEnterForeground() override { trace.push_back("foreground"); }
    Trace trace;
};

TEST_F(FrameDriverTest, LifeCycleEventsReachTheApplicationAndQuitEndsTheLoop) {
    RecordingApp app;
    // Constructing the application is enough to make it the current instance; nothing is
    // registered by hand.
    ASSERT_EQ(eng::Application::instance(), &app);
    platform().queueEvent(eng::PlatformEvent::EnterBackground);
    platform().queueEvent(eng::PlatformEvent::EnterForeground);
    // Both events are handled within one frame and in the order they were queued.
    EXPECT_TRUE(driver().runFrame());
    EXPECT_EQ(app.trace, (Trace{"background", "foreground"}));

    platform().queueEvent(eng::PlatformEvent::Quit);
    // The frame that receives the quit event already returns false, and so does each later call
    // made here, so a loop on runFrame() ends at once.
    EXPECT_FALSE(driver().runFrame());
    EXPECT_TRUE(driver().isQuitRequested());
    EXPECT_FALSE(driver().runFrame()) << "stays ended";
}

TEST_F(FrameDriverTest, EventsWithoutAnApplicationAreHarmlessAndEndStopsAfterTheFrame) {
    // Needs the application of an earlier test to have withdrawn itself when it was destroyed.
    ASSERT_EQ(eng::Application::instance(), nullptr);
    platform().queueEvent(eng::PlatformEvent::EnterBackground);
    EXPECT_TRUE(driver().runFrame());
    driver().end();
    EXPECT_FALSE(driver().runFrame());
}

TEST_F(FrameDriverTest, RunWithSceneSwitchesWhichSceneIsRunningAndResetForgetsIt) {
    sltest::LogLines log;
    eng::RefPtr<eng::Scene> first(eng::Scene::create()), second(eng::Scene::create());
    // create() leaves a reference in the pool, and this test runs no frame that would drain it.
    // Without this line the count at the end would include the pool's reference and not be 1.
    eng::AutoreleasePool::instance().drain();
    driver().runWithScene(first.get());
    EXPECT_TRUE(first->isRunning());
    driver().runWithScene(second.get());
    EXPECT_FALSE(first->isRunning());
    EXPECT_TRUE(second->isRunning());
    EXPECT_EQ(driver().getRunningScene(), second.get());
    // A null scene is refused with a log line, and the running scene carries on.
    driver().runWithScene(nullptr);
    EXPECT_TRUE(log.contains("null scene"));
    EXPECT_EQ(driver().getRunningScene(), second.get());

    // Gives the action manager a stake in the scene too, so the final count of 1 shows that
    // reset() released the manager's hold as well as the driver's.
    second->runAction(eng::MoveBy::create(1, {1, 1}));
    driver().reset();
    EXPECT_EQ(driver().getRunningScene(), nullptr);
    EXPECT_FALSE(second->isRunning());
    EXPECT_EQ(driver().getActionManager().numberOfRunningActionsInTarget(second.get()), 0u);
    EXPECT_EQ(second->referenceCount(), 1u) << "only this test holds it now";
}

// A node that sends `count` quads with its own blend mode when drawn.
class QuadNode : public eng::Node {
public:
    static QuadNode* create(size_t count, eng::BlendFunc blend) {
        auto* node = new QuadNode();
        node->count_ = count;
        node->blend_ = blend;
        // The pool owns the new node until a parent takes it, so callers must not delete it and
        // should add it before the next drain.
        return eng::autoreleased(node);
    }
    void draw(eng::Renderer& renderer, const eng::AffineTransform&) override {
        // The quads keep their default contents, since only their number and blend mode matter to
        // the counts. The buffer lives only until draw() returns.
        std::vector<eng::Quad> quads(count_);
        renderer.addQuads(nullptr, nullptr, blend_, quads.data(), quads.size());
    }

private:
    size_t count_ = 0;
    eng::BlendFunc blend_;
};

TEST_F(FrameDriverTest, EachFrameDrawsTheSceneIntoAFreshRendererFrame) {
    eng::Scene* scene = eng::Scene::create();
    driver().runWithScene(scene);
    scene->addChild(QuadNode::create(2, eng::BlendFunc::alphaNonPremultiplied()));
    scene->addChild(QuadNode::create(3, eng::BlendFunc::alphaNonPremultiplied()));
    // Added after the two alpha nodes so that these stay neighbours in drawing order and can share
    // a batch. The additive quad needs a draw call of its own: 2 calls for 2 + 3 + 1 = 6 quads.
    auto* glow = QuadNode::create(1, eng::BlendFunc::additive());
    scene->addChild(glow);
    runFrames(1);
    EXPECT_EQ(platform().renderer()->drawCallsLastFrame(), 2) << "the first two share one batch";
    EXPECT_EQ(platform().renderer()->quadsLastFrame(), 6u);
    // Hiding the node takes away its call and its quad, leaving 1 and 5. Counters that ran on from
    // the first frame would read 3 and 11.
    glow->setVisible(false);
    runFrames(1);
    EXPECT_EQ(platform().renderer()->drawCallsLastFrame(), 1) << "counts start again every frame";
    EXPECT_EQ(platform().renderer()->quadsLastFrame(), 5u);
}

}  // namespace
