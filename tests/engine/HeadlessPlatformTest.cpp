// The headless backend: window sizes in points, queued input delivered in order with the
// life-cycle events, a clock moved only by sleep, and no screenshots.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineTest.h"
#include "eng/Action.h"
#include "eng/EngineConfig.h"
#include "eng/FrameDriver.h"
#include "eng/HeadlessPlatform.h"
#include "eng/Node.h"
#include "eng/Renderer.h"
#include "eng/Touch.h"

namespace {

// One row of the table: the window asked for in pixels and in points, and the size in points that
// must come out. A zero means that the value is not asked for. `what` names the row in a failure
// message.
struct SizeCase {
    const char* what;
    int pixelW, pixelH, pointW, pointH;
    eng::Size expected;
};

TEST(HeadlessPlatform, WindowSizeInPointsFollowsTheConfig) {
    // The pixel rows keep 768 as the width and take the height from the aspect: 768 * 1920 / 1080
    // is 1365.33, expected as a whole 1365, and 768 * 800 / 600 is 1024. With only a point width,
    // the default 768 x 1024 gives the aspect: 384 * 1024 / 768 is 512.
    const SizeCase cases[] = {
        {"nothing asked: 768 x 1024", 0, 0, 0, 0, {768, 1024}},
        {"points given", 0, 0, 640, 960, {640, 960}},
        {"points win over pixels", 1080, 1920, 640, 960, {640, 960}},
        {"pixels only: 768 wide, height from the aspect", 1080, 1920, 0, 0, {768, 1365}},
        {"pixels of a 3:4 window", 600, 800, 0, 0, {768, 1024}},
        {"only a point width: the current aspect", 0, 0, 384, 0, {384, 512}},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh platform for each row, so that neither the window nor the aspect of the row
        // before can leak into this one.
        eng::HeadlessPlatform platform;
        EXPECT_FALSE(platform.hasWindow());
        eng::WindowConfig config;
        config.pixelWidth = c.pixelW;
        config.pixelHeight = c.pixelH;
        config.pointWidth = c.pointW;
        config.pointHeight = c.pointH;
        EXPECT_TRUE(platform.createWindow(config));
        EXPECT_TRUE(platform.hasWindow());
        EXPECT_EQ(platform.windowPoints(), c.expected);
        // The scale stays 1 even in the rows where the pixel size differs from the point size.
        EXPECT_FLOAT_EQ(platform.pixelsPerPoint(), 1.0f);
    }
}

using HeadlessPlatformInput = sltest::EngineTest;

TEST_F(HeadlessPlatformInput, QueuedTouchesAndEventsComeOutInOrderOneEventPerPoll) {
    std::vector<std::string> trace;
    auto* listener = eng::TouchListener::create();
    listener->onTouchesBegan = [&](const std::vector<eng::Touch*>& t) {
        trace.push_back("began " + std::to_string(t.size()));
    };
    listener->onTouchesEnded = [&](const std::vector<eng::Touch*>& t) {
        trace.push_back("ended " + std::to_string(t[0]->getId()));
    };
    driver().getTouchDispatch().addListener(listener, 0);

    // Two touches queued together form one batch: the listener is called once with both, hence
    // "began 2" and not two lines.
    platform().queueTouches(eng::TouchPhase::Began, {eng::Touch(0, {1, 1}), eng::Touch(1, {2, 2})});
    platform().queueEvent(eng::PlatformEvent::EnterBackground);
    platform().queueTouches(eng::TouchPhase::Ended, {eng::Touch(1, {2, 2})});
    // None is also what a poll returns when the queue is empty. If it were queued, the next poll
    // could look finished while the Quit behind it still waited.
    platform().queueEvent(eng::PlatformEvent::None);  // not an event: ignored
    platform().queueEvent(eng::PlatformEvent::Quit);

    // The first poll hands over the touches in front of the life-cycle event and stops there. The
    // Ended batch behind it waits for the second poll, so the trace holds one line here.
    EXPECT_EQ(platform().pollEvents(driver()), eng::PlatformEvent::EnterBackground);
    EXPECT_EQ(trace, std::vector<std::string>{"began 2"});
    EXPECT_EQ(platform().pollEvents(driver()), eng::PlatformEvent::Quit);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(trace, (std::vector<std::string>{"began 2", "ended 1"}));
    EXPECT_EQ(platform().pollEvents(driver()), eng::PlatformEvent::None);
}

TEST(HeadlessPlatform, ClockMovesOnlyBySleepAndScreenshotsAreRefused) {
    eng::HeadlessPlatform platform;
    EXPECT_EQ(platform.now(), 0.0);
    platform.sleep(0.5);
    platform.sleep(0.25);
    EXPECT_DOUBLE_EQ(platform.now(), 0.75);
    EXPECT_STREQ(platform.name(), "headless");

    sltest::LogLines log;
    EXPECT_FALSE(platform.screenshot("/tmp/never-written.png"));
    EXPECT_TRUE(log.contains("no pixels"));
    // An ASSERT, because the next line dereferences the renderer.
    ASSERT_NE(platform.renderer(), nullptr);
    EXPECT_FALSE(platform.renderer()->wantsPixels());
}

TEST(HeadlessPlatform, WithoutAnInstalledPlatformTheDriverMakesNoneAndStillRunsFrames) {
    auto& driver = eng::FrameDriver::instance();
    // The driver is a single shared instance, so whatever an earlier test left in it has to go
    // before the platform is taken away.
    driver.reset();
    driver.setPlatform(nullptr);
    EXPECT_EQ(driver.getPlatform(), nullptr) << "the core never makes a backend of its own";
    EXPECT_EQ(eng::Renderer::current(), nullptr);
    EXPECT_EQ(driver.getWinSize(), eng::engineConfig().defaultPoints);
    EXPECT_EQ(driver.getContentScale(), 1.0f);
    EXPECT_FALSE(driver.hasView());
    sltest::LogLines log;
    EXPECT_FALSE(driver.createView("title"));
    EXPECT_TRUE(log.contains("no platform"));
    // Updates and actions still advance, by the frame interval; nothing is drawn.
    int updates = 0;
    eng::Scene* scene = eng::Scene::create();
    scene->runAction(eng::CallFunc::create([&] { ++updates; }));
    driver.runWithScene(scene);
    EXPECT_TRUE(driver.runFrame());
    EXPECT_TRUE(driver.runFrame());
    // Two frames ran, but a CallFunc action calls its function once and is then finished.
    EXPECT_EQ(updates, 1);
    EXPECT_FLOAT_EQ(driver.getDeltaTime(), 1.0f / 60);
    driver.reset();

    // Installing a platform makes its renderer the current one.
    driver.setPlatform(std::make_unique<eng::HeadlessPlatform>());
    EXPECT_EQ(eng::Renderer::current(), driver.getPlatform()->renderer());
    EXPECT_EQ(driver.getWinSize(), eng::engineConfig().defaultPoints);
    // The driver owns the platform through the unique_ptr it was given. Replacing it ends the
    // platform and its renderer, so a current pointer left behind would dangle.
    driver.setPlatform(nullptr);
    EXPECT_EQ(eng::Renderer::current(), nullptr) << "a renderer that goes is no longer current";
}

}  // namespace
