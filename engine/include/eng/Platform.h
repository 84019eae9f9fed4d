// Platform.h — the interface every platform backend implements.
//
// The core owns the shared state and the checks; a backend only fills these hooks:
// a window (or none), input polling into the TouchDispatch and KeyDispatch, the clock, a
// Renderer, an AudioDevice and screenshots. Two backends exist: headless (no window, no GL, no sound
// device; see eng/HeadlessPlatform.h) and SDL (real window, OpenGL ES 2, SDL2_mixer;
// see eng/SdlPlatform.h). The host chooses one at start-up.
#pragma once

#include <string>

#include "eng/Types.h"

namespace eng {

class AudioDevice;
class FrameDriver;
class Renderer;

/// What the host asks of the window. Sizes left at 0 follow the engine configuration's
/// default points (see eng/EngineConfig.h).
struct WindowConfig {
    std::string title;  ///< empty = the configuration's window title
    int pixelWidth = 0,
        pixelHeight =
            0;  ///< 0 = choose (the largest window of the default points' aspect in 90 % of the display)
    /// 0 = the default points' width, the height from the window's aspect at start, never
    /// less than the default points' aspect gives (see eng/FrameFit.h). The points stay.
    int pointWidth = 0, pointHeight = 0;
    bool fullscreen = false;
    bool vsync = true;
};

/// Life-cycle events a backend reports.
enum class PlatformEvent { None, Quit, EnterBackground, EnterForeground };

/// A platform backend.
class Platform {
public:
    virtual ~Platform() = default;
    /// Short name: "headless", "sdl".
    virtual const char* name() const = 0;
    /// Opens the window (or its headless stand-in). Returns success; failures are logged.
    virtual bool createWindow(const WindowConfig& config) = 0;
    /// Why the last createWindow() failed, in one line; empty when it did not.
    virtual std::string windowFailure() const { return {}; }
    /// True once the window (or its headless stand-in) is open.
    virtual bool hasWindow() const = 0;
    /// Window size in points (what the game sees).
    virtual Size windowPoints() const = 0;
    /// Pixels per point (1 headless).
    virtual float pixelsPerPoint() const = 0;
    /// Where the points are drawn in the window's pixels (bottom-left origin): the whole
    /// window, or a centred part of it when the window's shape is not the points' (the
    /// rest is backdrop).
    virtual Rect framePixels() const {
        const Size points = windowPoints();
        return Rect(0, 0, points.width * pixelsPerPoint(), points.height * pixelsPerPoint());
    }
    /// Switches the window between full screen and a window; false when the backend cannot
    /// (a backend without such a window keeps this default).
    virtual bool setFullscreen(bool /*on*/) { return false; }
    /// Whether the window fills the screen.
    virtual bool isFullscreen() const { return false; }
    /// Feeds pending input to the driver's TouchDispatch and KeyDispatch; returns the life-cycle events seen
    /// (Quit, EnterBackground, EnterForeground) one at a time: call until None.
    virtual PlatformEvent pollEvents(FrameDriver& driver) = 0;
    /// Shows the drawn frame.
    virtual void present() = 0;
    /// Seconds since an arbitrary start, monotonic.
    virtual double now() const = 0;
    /// Waits until `seconds` have passed (the frame pacing of a real window).
    virtual void sleep(double seconds) = 0;
    /// The renderer frames are drawn with; null while there is none (no window yet).
    virtual Renderer* renderer() = 0;
    /// The device sounds play on.
    virtual AudioDevice& audioDevice() = 0;
    /// Writes a PNG of the last frame drawn, the whole window at its pixel size (backdrop
    /// included). Returns success.
    virtual bool screenshot(const std::string& path) = 0;
    /// Buzzes the device for about `milliseconds` where it can (a phone); others ignore it.
    virtual void vibrate(int /*milliseconds*/) {}
    /// Whether vibrate() buzzes anything here.
    virtual bool canVibrate() const { return false; }
    /// Keeps the screen from dimming and locking while `on` (a battle runs) where it can;
    /// others ignore it.
    virtual void keepScreenOn(bool /*on*/) {}
};

}  // namespace eng
