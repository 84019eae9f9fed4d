// The hosts' start-up path: the game named to the engine first, the folders, the window, the
// services registered before the launch (which already calls them), each frame the services'
// turn before the game's, F11 after the game's keys, and a window that cannot open saying why.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "EngineTest.h"
#include "GameStartup.h"
#include "ServiceSet.h"
#include "bridge/vlHostMethod.h"
#include "eng/Application.h"
#include "eng/FileSystem.h"
#include "eng/FrameDriver.h"
#include "eng/HeadlessPlatform.h"
#include "eng/HostCalls.h"
#include "eng/KeyValueStore.h"

namespace {

/// Services that note when they are registered and served, and what the game calls.
class NotingServices : public host::ServiceSet {
public:
    explicit NotingServices(std::vector<std::string>& order) : order_(order) {}
    void registerWith(eng::HostCalls& calls) override {
        order_.push_back("registered");
        for (const vlHostMethod& row : vlHostMethods::all) {
            calls.registerMethod(row.hostClass, row.method, row.descriptor,
                                 [this, method = std::string(row.method)](const std::vector<eng::HostArg>&) {
                                     order_.push_back("call " + method);
                                     return false;
                                 });
        }
    }
    void frame() override {
        order_.push_back("services frame " + std::to_string(eng::FrameDriver::instance().getFrameIndex()));
    }

private:
    std::vector<std::string>& order_;
};

/// A backend whose window never opens, for a reason it gives.
class NoWindowPlatform : public eng::HeadlessPlatform {
public:
    bool createWindow(const eng::WindowConfig&) override { return false; }
    std::string windowFailure() const override { return "no screen of that size"; }
};

class GameStartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        sltest::resetEngine();
        eng::HostCalls::instance().clear();
    }
    void TearDown() override {
        eng::HostCalls::instance().clear();
        sltest::resetEngine();
        eng::FrameDriver::instance().setPlatform(nullptr);
    }
    sltest::TempDir saves_{"sl-startup"};
};

TEST_F(GameStartupTest, TheStepsStartTheGameAndEachFrameServesBeforeTheGame) {
    std::vector<std::string> order;
    host::GameStartup startup("the log");
    EXPECT_EQ(eng::engineConfig().windowTitle, "Searchlight") << "the game is named before anything else";

    startup.useFolders(SL_CONTENT_DIR, saves_.path());
    EXPECT_EQ(eng::FileSystem::instance().getContentRoot(), SL_CONTENT_DIR);
    EXPECT_EQ(eng::KeyValueStore::getSaveDirectory(), saves_.path());

    auto platform = std::make_unique<eng::HeadlessPlatform>();
    eng::HeadlessPlatform& headless = *platform;
    ASSERT_TRUE(startup.openWindow(std::move(platform), eng::WindowConfig{}));
    EXPECT_TRUE(headless.hasWindow());
    EXPECT_EQ(&startup.window(), &headless);

    NotingServices services(order);
    startup.offerServices(services);
    ASSERT_TRUE(startup.launch()) << startup.failure();
    EXPECT_EQ(eng::Application::instance(), &startup.app());
    ASSERT_GE(order.size(), 3u);
    EXPECT_EQ(order[0], "registered");
    EXPECT_EQ(order[1], "call didFinishLaunching") << "the launch reaches the services just offered";
    EXPECT_EQ(order[2], "call authenticateLocalUser");

    order.clear();
    const unsigned long long before = eng::FrameDriver::instance().getFrameIndex();
    EXPECT_TRUE(startup.runFrame([&] { order.push_back("before the game"); }));
    EXPECT_EQ(eng::FrameDriver::instance().getFrameIndex(), before + 1);
    ASSERT_GE(order.size(), 2u);
    EXPECT_EQ(order[0], "services frame " + std::to_string(before));
    EXPECT_EQ(order[1], "before the game");

    // F11 is the window's, heard after the game's screens (which leave it alone).
    headless.queueKey(eng::Key::F11);
    EXPECT_TRUE(startup.runFrame());
    EXPECT_TRUE(headless.isFullscreen());

    startup.terminate();
    startup.shutDown();
    EXPECT_EQ(eng::FrameDriver::instance().getPlatform(), nullptr);
}

TEST_F(GameStartupTest, AWindowThatCannotOpenSaysWhy) {
    host::GameStartup startup("the log");
    startup.useFolders(SL_CONTENT_DIR, saves_.path());
    EXPECT_FALSE(startup.openWindow(std::make_unique<NoWindowPlatform>(), eng::WindowConfig{}));
    EXPECT_EQ(startup.failure(), "no screen of that size");
    // No backend at all (it could not start and said so itself): no reason of the window's.
    EXPECT_FALSE(startup.openWindow(nullptr, eng::WindowConfig{}));
    EXPECT_EQ(startup.failure(), "");
    startup.shutDown();
}

}  // namespace
