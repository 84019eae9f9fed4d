// The application's notifications through the bridge, when nothing else is plugged into its
// seam: launch sends didFinishLaunching and then authenticateLocalUser to the host, and each
// return to the foreground sends EventAppActive on the bus before didBecomeActive.
#include <gtest/gtest.h>

#include "EngineTest.h"
#include "RecordingHost.h"
#include "app/vlApplication.h"
#include "app/vlWindow.h"
#include "eng/Application.h"
#include "framework/vlEventListener.h"
#include "framework/vlEventManager.h"

using namespace bridgetest;

namespace {

// Writes every EventAppActive into the same journal as the host's calls.
struct ActiveListener : vlEventListener {
    // Subscribes on construction. The journal is kept by reference, so the vector has to outlive
    // the listener.
    explicit ActiveListener(std::vector<std::string>& journal) : journal(journal) {
        listenEventType(EventAppActive);
    }
    bool handleEvent(vlEvent* e) override {
        if (e->type == EventAppActive) journal.push_back("EventAppActive");
        return false;
    }
    std::vector<std::string>& journal;
};

// The host's onCall hook and ActiveListener append to one vector, so a test can compare the order
// of a bus event and a host call, which host.calls alone could not show.
class AppNotifications : public sltest::EngineTest {
protected:
    static void SetUpTestSuite() {
        eng::setLogToStderr(false);
        engineEntry();
    }
    void SetUp() override {
        sltest::EngineTest::SetUp();
        // Both settings are static and would carry over from an earlier test in the same process,
        // so they are cleared before each one.
        vlApplication::setConnector(nullptr);
        vlApplication::setFirstControllerFactory(nullptr);
        host.onCall = [this](const std::string& method) { journal.push_back(method); };
    }
    void TearDown() override {
        // The window is a singleton and keeps its controllers between tests. They are pulled from
        // the back until none is left, before the engine's own teardown runs.
        vlWindow& w = vlWindow::instance();
        while (!w.viewControllers.empty()) w.pullViewController(w.viewControllers.back());
        sltest::EngineTest::TearDown();
    }
    static eng::Application* app() { return eng::Application::instance(); }

    RecordingHost host;
    std::vector<std::string> journal;
};

TEST_F(AppNotifications, LaunchTellsAnalyticsAndThenSignsInToTheLeaderboard) {
    ASSERT_NE(app(), nullptr);
    EXPECT_TRUE(app()->applicationDidFinishLaunching());
    // Comparing the whole vector checks the order and also that launch makes no further host call.
    EXPECT_EQ(host.calls, (std::vector<HostCall>{callOf(vlHostMethods::didFinishLaunching),
                                                 callOf(vlHostMethods::authenticateLocalUser)}));
}

TEST_F(AppNotifications, EachReturnToTheForegroundSendsTheEventBeforeAnalytics) {
    ASSERT_NE(app(), nullptr);
    app()->applicationDidFinishLaunching();
    // Launch has already written its own host calls here; dropping them leaves just what the
    // foreground returns add.
    journal.clear();
    ActiveListener listener(journal);
    // Two rounds with two entries each give the four expected lines, so a notification sent just
    // once would fail.
    for (int round = 0; round < 2; ++round) {
        platform().queueEvent(eng::PlatformEvent::EnterBackground);
        runFrames(1);
        platform().queueEvent(eng::PlatformEvent::EnterForeground);
        runFrames(1);
    }
    EXPECT_EQ(journal, (std::vector<std::string>{"EventAppActive", "didBecomeActive", "EventAppActive",
                                                 "didBecomeActive"}));
}

TEST_F(AppNotifications, WithoutAHostLaunchStillSucceeds) {
    // Empties the registered host methods while the RecordingHost object lives on, so its calls
    // list can still show that nothing arrived.
    eng::HostCalls::instance().clear();
    sltest::LogLines log;
    EXPECT_TRUE(app()->applicationDidFinishLaunching());
    EXPECT_TRUE(host.calls.empty());
    EXPECT_TRUE(log.contains(vlHostMethods::marcketingClass));
}

}  // namespace
