// Start-up: the entry hook, launch through the first-controller and connector seams,
// background and foreground. One process, one application object, so these run in order in
// their own executable.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "UiTestKit.h"
#include "app/vlAppConnector.h"
#include "app/vlApplication.h"
#include "app/vlWindow.h"
#include "battle/vlGameSceneBly.h"
#include "eng/Application.h"
#include "eng/FileSystem.h"
#include "eng/HeadlessPlatform.h"
#include "eng/KeyValueStore.h"
#include "framework/vlEventListener.h"
#include "framework/vlEventManager.h"
#include "screens/vlGameViewController.h"
#include "screens/vlMainMenuView.h"
#include "services/vlSearchPaths.h"

using namespace uitest;

namespace {

// Journals the launch and activation callbacks by name, so a test can compare both their order and
// their number with one vector.
struct RecordingConnector : vlAppConnector {
    void didFinishLaunching() override { calls.push_back("didFinishLaunching"); }
    void authenticateLocalUser() override { calls.push_back("authenticateLocalUser"); }
    void didBecomeActive() override { calls.push_back("didBecomeActive"); }
    std::vector<std::string> calls;
};

// Counts activation events from its construction on. It returns false from handleEvent, so the
// event is not consumed here.
struct ActiveCounter : vlEventListener {
    ActiveCounter() { listenEventType(EventAppActive); }
    bool handleEvent(vlEvent* e) override {
        count += e->type == EventAppActive;
        return false;
    }
    int count = 0;
};

// Headless, and remembers the title of every window it was asked to open.
struct TitledPlatform : eng::HeadlessPlatform {
    // The title is noted before the base class acts, so an attempt is recorded whatever the base
    // call returns.
    bool createWindow(const eng::WindowConfig& config) override {
        titles.push_back(config.title);
        return eng::HeadlessPlatform::createWindow(config);
    }
    std::vector<std::string> titles;
};

// Runs each test against the one application object that the entry hook makes for the whole suite.
// SetUp gives the test a platform of its own, and a test then plugs a factory and a connector into
// vlApplication's static setters before it launches, because the launch is what uses them. The
// window and the application outlast a single test, so TearDown empties the controller stack.
class AppTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        auto p = std::make_unique<TitledPlatform>();
        // Both raw pointers are taken before the move, which leaves p null. The driver owns the
        // platform afterwards, and the pointers serve only to inspect it and queue events.
        platform = p.get();
        headless = p.get();
        eng::FrameDriver::instance().setPlatform(std::move(p));
    }
    // The entry hook runs once for the suite, with its log captured around the call. The factory
    // it plugs in is copied here because the tests replace the static one; the copy lets them put
    // it back in any order.
    static void SetUpTestSuite() {
        eng::setLogToStderr(false);
        LogLines log;
        engineEntry();
        entryLog = new std::vector<std::string>(log.lines());
        entryFactory = new vlApplication::ControllerFactory(vlApplication::firstControllerFactory());
    }
    static void TearDownTestSuite() {
        delete entryLog;
        delete entryFactory;
        vlApplication::setConnector(nullptr);
        vlApplication::setFirstControllerFactory(nullptr);
    }
    void TearDown() override {
        vlWindow& w = vlWindow::instance();
        while (!w.viewControllers.empty()) w.pullViewController(w.viewControllers.back());
        HeadlessTest::TearDown();
    }
    static vlApplication* app() { return dynamic_cast<vlApplication*>(eng::Application::instance()); }

    static std::vector<std::string>* entryLog;
    /// The first-controller factory as the entry hook left it.
    static vlApplication::ControllerFactory* entryFactory;
    TitledPlatform* platform = nullptr;
    Journal journal;
    RecordingConnector connector;
};
std::vector<std::string>* AppTest::entryLog = nullptr;
vlApplication::ControllerFactory* AppTest::entryFactory = nullptr;

TEST_F(AppTest, EntryHookWritesOneMainLineAndMakesTheApplication) {
    ASSERT_NE(app(), nullptr);
    int mainLines = 0;
    // rfind with position 0 can match only at the start of the line, so this is a prefix test;
    // each match adds 1.
    for (const auto& line : *entryLog) mainLines += line.rfind("main: ", 0) == 0;
    EXPECT_EQ(mainLines, 1);
}

TEST_F(AppTest, LaunchRunsTheWindowSceneAndPushesTheFirstController) {
    auto& driver = eng::FrameDriver::instance();
    // Statistics on and an interval of 0.5 differ from what is expected after the launch, so the
    // checks below show that the launch itself set them.
    driver.setDisplayStats(true);
    driver.setAnimationInterval(0.5);
    JournalController* first = nullptr;
    // The lambda stores the new controller in `first` as well as returning it, so the test can
    // later compare the window's controller with the very object the factory made.
    vlApplication::setFirstControllerFactory(
        [&] { return first = JournalController::make("first", journal); });
    vlApplication::setConnector(&connector);

    EXPECT_TRUE(app()->applicationDidFinishLaunching());
    EXPECT_TRUE(driver.hasView());
    EXPECT_EQ(platform->titles, std::vector<std::string>{"My Game"});
    EXPECT_FALSE(driver.isDisplayStats());
    EXPECT_DOUBLE_EQ(driver.getAnimationInterval(), 1.0 / 60);
    EXPECT_EQ(driver.getRunningScene(), vlWindow::instance().getScene());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(vlWindow::instance().viewControllers, std::vector<vlViewController*>{first});
    EXPECT_EQ(journal, (Journal{"first.willAppear", "first.didAppear"}));
    EXPECT_EQ(connector.calls, (std::vector<std::string>{"didFinishLaunching", "authenticateLocalUser"}));

    // The controller is stepped by the engine's frames: a pushed view comes in on the next one.
    JournalView* v = JournalView::make("menu", journal);
    first->pushView(v);
    // Two frames are needed: the first inserts the pushed view into the stack, and after the
    // second the view has been stepped exactly once.
    driver.runFrame();
    EXPECT_EQ(first->views, std::vector<vlView*>{v});
    driver.runFrame();
    EXPECT_EQ(v->steps, 1);
}

TEST_F(AppTest, TheEntryHookStartsTheGameOnTheBattleUnderTheMainMenu) {
    // Tests the pointer first, then whether the std::function it points to holds a target.
    ASSERT_TRUE(entryFactory && *entryFactory) << "the entry hook plugs a first controller in";
    eng::FileSystem::instance().setContentRoot(SL_CONTENT_DIR);
    // Running with both values shows that the controller takes the setting over; a single value
    // could match a default by chance.
    for (bool pauses : {true, false}) {
        SCOPED_TRACE(pauses);
        vlApplication::setPauseOnFocusLoss(pauses);
        vlApplication::setFirstControllerFactory(*entryFactory);
        vlApplication::setConnector(&connector);
        EXPECT_TRUE(app()->applicationDidFinishLaunching());
        ASSERT_EQ(vlWindow::instance().viewControllers.size(), 1u);
        auto* first = dynamic_cast<vlGameViewController*>(vlWindow::instance().viewControllers[0]);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(first->getGameScene(), nullptr);
        EXPECT_EQ(first->pauseOnFocusLoss, pauses);
        eng::FrameDriver::instance().runFrame();
        // The battle at the bottom of the stack, the menu over it.
        ASSERT_EQ(first->views.size(), 2u);
        // The front of `views` is the top of the stack, so index 0 is the menu and index 1 the
        // battle under it.
        EXPECT_NE(dynamic_cast<vlMainMenuView*>(first->views[0]), nullptr);
        EXPECT_EQ(first->views[1], first->getGameScene());
        EXPECT_EQ(first->getGameScene()->getParent(), first);
        EXPECT_FALSE(first->getGameScene()->isRunning()) << "no battle: the demonstration";
        // The second round expects exactly one controller in the window, so this round's must go
        // first.
        vlWindow::instance().pullViewController(first);
    }
    // The setting is static and outlives the test; the loop ends with it false.
    vlApplication::setPauseOnFocusLoss(true);
}

TEST_F(AppTest, LaunchWithoutAFactoryPushesAPlainController) {
    vlApplication::setFirstControllerFactory(nullptr);
    vlApplication::setConnector(nullptr);
    EXPECT_TRUE(app()->applicationDidFinishLaunching());
    ASSERT_EQ(vlWindow::instance().viewControllers.size(), 1u);
    EXPECT_EQ(dynamic_cast<JournalController*>(vlWindow::instance().viewControllers[0]), nullptr);
}

TEST_F(AppTest, LaunchWhenTheFactoryGivesNothingStillSucceeds) {
    vlApplication::setFirstControllerFactory([]() -> vlViewController* { return nullptr; });
    vlApplication::setConnector(&connector);
    LogLines log;
    // A factory that returns null leaves the window without controllers, yet the launch reports
    // success, logs a single line and still makes both connector calls.
    EXPECT_TRUE(app()->applicationDidFinishLaunching());
    EXPECT_TRUE(vlWindow::instance().viewControllers.empty());
    EXPECT_EQ(log.count("no first controller"), 1u);
    EXPECT_EQ(connector.calls.size(), 2u);
}

TEST_F(AppTest, BackgroundStopsTheLoopAndEachReturnSendsOneActiveEvent) {
    vlApplication::setFirstControllerFactory(nullptr);
    vlApplication::setConnector(&connector);
    app()->applicationDidFinishLaunching();
    // Drops the two calls made by the launch, so the final comparison sees only those from
    // returning to the foreground.
    connector.calls.clear();
    auto& driver = eng::FrameDriver::instance();
    ActiveCounter active;

    // The second round shows that the cycle repeats. The count is 0 then 1 in round one, and 1
    // then 2 in round two: going to the background adds nothing, each return adds one.
    for (int round = 1; round <= 2; ++round) {
        headless->queueEvent(eng::PlatformEvent::EnterBackground);
        driver.runFrame();
        EXPECT_FALSE(driver.isAnimating());
        EXPECT_EQ(active.count, round - 1);

        headless->queueEvent(eng::PlatformEvent::EnterForeground);
        // The frame is run by hand, so the queued foreground event is delivered although the loop
        // is stopped.
        driver.runFrame();
        EXPECT_TRUE(driver.isAnimating());
        EXPECT_EQ(active.count, round);
    }
    EXPECT_EQ(connector.calls, (std::vector<std::string>{"didBecomeActive", "didBecomeActive"}));
}

// The game's own first controller plays the menu's music; in the background it is held, and
// back in the foreground it goes on.
TEST_F(AppTest, TheMusicIsHeldInTheBackgroundAndGoesOnInTheForeground) {
    // A temporary save folder keeps this run apart from saves made elsewhere; it is declared
    // first, so it lasts until the test body ends.
    sltest::TempDir saves("sl-app-music");
    eng::KeyValueStore::setSaveDirectory(saves.path());
    eng::FileSystem::instance().setContentRoot(SL_CONTENT_DIR);
    vlSearchPaths::add();  // as the host does before the launch
    vlApplication::setFirstControllerFactory(*entryFactory);
    vlApplication::setConnector(&connector);
    ASSERT_TRUE(app()->applicationDidFinishLaunching());
    auto& driver = eng::FrameDriver::instance();
    // Sixty frames are one second at the launch's interval of 1/60, run before the track and its
    // volume are checked.
    for (int i = 0; i < 60; ++i) driver.runFrame();
    const eng::RecordingAudioDevice& audio = headless->recordingAudio();
    ASSERT_NE(audio.music().find("music_menu.mp3"), std::string::npos) << audio.music();
    EXPECT_GT(audio.musicVolume(), 0.0f);
    EXPECT_FALSE(audio.musicPaused());

    headless->queueEvent(eng::PlatformEvent::EnterBackground);
    driver.runFrame();
    EXPECT_TRUE(audio.musicPaused());
    headless->queueEvent(eng::PlatformEvent::EnterForeground);
    driver.runFrame();
    EXPECT_FALSE(audio.musicPaused());
    // Checking the track again shows that the menu music is still the current one, not merely that
    // something is unpaused.
    EXPECT_NE(audio.music().find("music_menu.mp3"), std::string::npos);
}

}  // namespace
