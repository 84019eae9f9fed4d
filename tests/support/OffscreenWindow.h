// OffscreenWindow.h — a real SDL window for the tests that draw, read pixels back or play
// through the window's own events.
//
// Under the tests SDL_VIDEODRIVER is "offscreen" (Mesa, no display needed). The window has
// its vsync off, so a test's frames never wait for a display. OffscreenWindowTest is the
// fixture: a reset engine, the window a test opens, and the engine reset with the platform
// gone afterwards. GameWindow.h adds what the game's screens need. Header-only: a test that
// includes it links the SDL backend already.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "EngineTest.h"  // resetEngine
#include "eng/FrameDriver.h"
#include "eng/Platform.h"
#include "eng/SdlPlatform.h"
#include "eng/Types.h"

namespace sltest {

/// What a test says when there is no window to be had.
inline constexpr const char* kNoOffscreenVideo =
    "SDL video did not start (SDL_VIDEODRIVER=offscreen needs Mesa)";

/// The size of a window: its pixels and the points it shows (0: the platform's choice).
struct WindowSize {
    int pixelWidth = 0, pixelHeight = 0;
    int pointWidth = 0, pointHeight = 0;
};

/// A window of `points`, one pixel per point.
inline WindowSize onePixelPerPoint(eng::Size points) {
    const int w = static_cast<int>(points.width), h = static_cast<int>(points.height);
    return {w, h, w, h};
}

/// A new SDL platform with its window open; null when SDL video cannot start or the window
/// cannot open.
inline std::unique_ptr<eng::Platform> makeOffscreenWindow(const WindowSize& size) {
    std::unique_ptr<eng::Platform> platform = eng::createSdlPlatform();
    if (!platform) return nullptr;
    eng::WindowConfig config;
    config.pixelWidth = size.pixelWidth, config.pixelHeight = size.pixelHeight;
    config.pointWidth = size.pointWidth, config.pointHeight = size.pointHeight;
    config.vsync = false;
    if (!platform->createWindow(config)) return nullptr;
    return platform;
}

/// Resets the frame driver and makes a new window of `size` its platform; that platform, or
/// null (and the driver without one) when there is no window to be had.
inline eng::Platform* openOffscreenWindow(const WindowSize& size) {
    eng::FrameDriver& driver = eng::FrameDriver::instance();
    driver.reset();
    std::unique_ptr<eng::Platform> platform = makeOffscreenWindow(size);
    eng::Platform* opened = platform.get();
    driver.setPlatform(std::move(platform));
    return opened;
}

/// A test with a real window: the engine reset before and after, the platform gone after.
class OffscreenWindowTest : public ::testing::Test {
protected:
    void SetUp() override { resetEngine(); }
    void TearDown() override {
        resetEngine();
        eng::FrameDriver::instance().setPlatform(nullptr);
        platform_ = nullptr;
    }

    /// Opens the window of `size` under the frame driver; false when there is none to be had.
    bool openWindow(const WindowSize& size) {
        platform_ = openOffscreenWindow(size);
        return platform_ != nullptr;
    }
    /// The window's platform (after openWindow succeeded).
    eng::Platform& platform() { return *platform_; }
    static eng::FrameDriver& driver() { return eng::FrameDriver::instance(); }

private:
    eng::Platform* platform_ = nullptr;
};

}  // namespace sltest
