// HeadlessPlatform.h — the backend with no window, no GL and no sound device.
//
// A real, inspectable backend: a null renderer that still counts draw calls and quads, a
// recording audio device, a clock that advances only by what frames consume, and a queue of
// scripted touch events, key presses and focus changes that tests (or the host's replay
// option) feed in. Its full-screen switch only remembers the state, so a test can read it.
// Image sizes are still read from the PNG headers, so every sprite has its real content size.
#pragma once

#include <deque>
#include <memory>
#include <vector>

#include "eng/Audio.h"
#include "eng/Keys.h"
#include "eng/Platform.h"
#include "eng/Touch.h"

namespace eng {

class NullRenderer;

/// The headless backend.
class HeadlessPlatform : public Platform {
public:
    /// A platform reporting `points` (default 768 × 1024).
    explicit HeadlessPlatform(Size points = Size(768, 1024));
    ~HeadlessPlatform() override;

    const char* name() const override { return "headless"; }
    bool createWindow(const WindowConfig& config) override;
    bool hasWindow() const override { return window_; }
    Size windowPoints() const override { return points_; }
    float pixelsPerPoint() const override { return 1.0f; }
    PlatformEvent pollEvents(FrameDriver& driver) override;
    void present() override {}
    double now() const override { return clock_; }
    void sleep(double seconds) override { clock_ += seconds; }
    Renderer& renderer() override;
    AudioDevice& audioDevice() override { return audio_; }
    /// Headless frames have no pixels: writes nothing and returns false (logged).
    bool screenshot(const std::string& path) override;
    /// Remembers the state; always true.
    bool setFullscreen(bool on) override {
        fullscreen_ = on;
        return true;
    }
    bool isFullscreen() const override { return fullscreen_; }

    /// Changes the reported size (tests of other screen sizes).
    void setWindowPoints(Size points) { points_ = points; }
    /// Queues one touch event for the next pollEvents().
    void queueTouches(TouchPhase phase, std::vector<Touch> touches);
    /// Queues a life-cycle event for the next pollEvents().
    void queueEvent(PlatformEvent event);
    /// Queues a key press for the next pollEvents(), in order with touches and events.
    void queueKey(Key key);
    /// Queues a focus change of the window for the next pollEvents(), in order with the rest.
    void queueFocus(bool focused);
    RecordingAudioDevice& recordingAudio() { return audio_; }

private:
    struct Queued {
        enum class Kind { Touch, Key, Focus, Event } kind;
        TouchPhase phase;
        std::vector<Touch> touches;
        PlatformEvent event;
        Key key;
        bool focused;
    };
    Size points_;
    bool window_ = false;
    bool fullscreen_ = false;
    double clock_ = 0;
    std::deque<Queued> queue_;
    std::unique_ptr<NullRenderer> renderer_;
    RecordingAudioDevice audio_;
};

}  // namespace eng
