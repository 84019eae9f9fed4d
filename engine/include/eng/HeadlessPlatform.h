// HeadlessPlatform.h — the backend with no window, no GL and no sound device.
//
// A real, inspectable backend: a null renderer that still counts draw calls and quads and
// answers shader programs' uniform locations, a recording audio device, a clock that
// advances only by what frames consume, and a queue of scripted touch events, key presses
// and focus changes that tests feed in. Its full-screen switch only remembers the state, so
// a test can read it; so do its buzz and its kept-on screen. Image sizes are still read from the PNG headers,
// so every sprite has its real content size.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "eng/Audio.h"
#include "eng/Keys.h"
#include "eng/Platform.h"
#include "eng/Renderer.h"
#include "eng/Touch.h"

namespace eng {

/// The renderer of the headless backend: counts draw calls and quads, draws nothing. A
/// program is the list of uniforms its sources declare: each gets a stable small location in
/// declaration order, so code that sets uniforms runs unchanged.
class NullRenderer : public Renderer {
public:
    bool wantsPixels() const override { return false; }
    unsigned createTexture(const unsigned char*, int, int) override { return 0; }
    void deleteTexture(unsigned) override {}
    void setTextureParameters(unsigned, int, int, int, int) override {}
    /// Reads the uniforms both sources declare (comments skipped); never fails.
    unsigned createProgram(const std::string& vertexSource, const std::string& fragmentSource,
                           const std::string& vertexName, const std::string& fragmentName) override;
    /// True for a program it made.
    bool linkProgram(unsigned program, const std::map<std::string, int>& attributes,
                     const std::string& name) override;
    /// The declared uniform's place in declaration order; -1 for a name not declared.
    int uniformLocation(unsigned program, const std::string& name) override;
    void useProgram(const ShaderProgram&) override {}
    void deleteProgram(unsigned program) override { programs_.erase(program); }

protected:
    void submit(Texture*, ShaderProgram*, const BlendFunc&, const Quad*, size_t) override {}

private:
    std::map<unsigned, std::map<std::string, int>> programs_;  // handle → uniform locations
    unsigned lastProgram_ = 0;
};

/// One call the headless device saw.
struct RecordedAudioCall {
    enum class Kind { Preload, Play, Stop, Volume, MusicPlay, MusicStop, MusicVolume, MusicPause } kind;
    std::string path;   ///< full path (Preload, Play, MusicPlay)
    bool loop = false;  ///< Play: looping; MusicPause: held (true) or going on
    float pitch = 1, pan = 0, gain = 1, volume = 1;
    int handle = -1;  ///< Play: handle given; Stop: handle stopped
};

/// The headless device: plays nothing, records every call; non-looping effects end at once
/// unless `holdEffects` is set. With `channels` > 0 it hands out handles like a mixer with
/// that many channels (the lowest free one, -1 when all are busy), so handles are reused.
class RecordingAudioDevice : public AudioDevice {
public:
    bool preload(const std::string& fullPath) override;
    int play(const std::string& fullPath, bool loop, float pitch, float pan, float gain,
             float volume) override;
    void stop(int handle) override;
    bool isPlaying(int handle) const override;
    void setVolume(float volume) override;
    /// Every call so far, in order.
    const std::vector<RecordedAudioCall>& calls() const { return calls_; }
    /// Forgets the calls so far.
    void clearCalls() { calls_.clear(); }
    /// How many effects are held as playing now.
    size_t effectsPlaying() const { return playing_.size(); }
    bool playMusic(const std::string& fullPath, float volume) override;
    void stopMusic() override;
    void setMusicVolume(float volume) override;
    void pauseMusic(bool paused) override;
    /// The music playing now ("" when none), its volume and whether it is held.
    const std::string& music() const { return music_; }
    float musicVolume() const { return musicVolume_; }
    bool musicPaused() const { return musicPaused_; }
    bool holdEffects = true;
    int channels = 0;    ///< 0 = a fresh handle for every play
    bool output = true;  ///< false: a device without output, whose plays and preloads fail

private:
    std::vector<RecordedAudioCall> calls_;
    std::map<int, bool> playing_;
    int next_ = 0;
    std::string music_;
    float musicVolume_ = 0;
    bool musicPaused_ = false;
};

/// The headless backend.
class HeadlessPlatform : public Platform {
public:
    /// A platform reporting `points` (empty: the engine configuration's default points).
    explicit HeadlessPlatform(Size points = Size());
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
    Renderer* renderer() override;
    AudioDevice& audioDevice() override { return audio_; }
    /// Headless frames have no pixels: writes nothing and returns false (logged).
    bool screenshot(const std::string& path) override;
    /// Remembers the state; always true.
    bool setFullscreen(bool on) override {
        fullscreen_ = on;
        return true;
    }
    bool isFullscreen() const override { return fullscreen_; }
    /// No device to buzz: remembers the buzzes asked for, so a test can read them.
    void vibrate(int milliseconds) override { vibrations_.push_back(milliseconds); }
    /// As set by setCanVibrate (false at first: a server has no motor).
    bool canVibrate() const override { return canVibrate_; }
    /// Plays a device that can buzz (true) or cannot.
    void setCanVibrate(bool can) { canVibrate_ = can; }
    /// No screen to keep on: remembers the state.
    void keepScreenOn(bool on) override { screenKeptOn_ = on; }
    /// The buzzes asked for so far (milliseconds each), in order.
    const std::vector<int>& vibrations() const { return vibrations_; }
    /// Whether the screen is to be kept on now.
    bool isScreenKeptOn() const { return screenKeptOn_; }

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
    /// The recording device its sounds go to.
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
    bool screenKeptOn_ = false;
    std::vector<int> vibrations_;
    bool canVibrate_ = false;
    double clock_ = 0;
    std::deque<Queued> queue_;
    NullRenderer renderer_;
    RecordingAudioDevice audio_;
};

}  // namespace eng
