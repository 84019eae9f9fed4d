// Audio.h — sound effects: preload, play → id, stop by id, effects volume.
//
// Audio is the core: it resolves names through the FileSystem, hands out ids and checks
// them (a stale id stops nothing; ids are never 0 and never 100500, which the game uses
// for "none"), and keeps the effects volume. An AudioDevice backend does the playing:
// SDL2_mixer on a real machine, a recording device when headless (tests inspect its calls).
#pragma once

#include <map>
#include <string>
#include <vector>

namespace eng {

/// What a backend must do. Channels are the backend's own handles.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    /// Loads the effect at `fullPath` for later playing. Returns success.
    virtual bool preload(const std::string& fullPath) = 0;
    /// Starts an effect; returns a backend handle ≥ 0, or -1 on failure.
    virtual int play(const std::string& fullPath, bool loop, float pitch, float pan, float gain,
                     float volume) = 0;
    /// Stops the handle's sound (nothing when it has ended).
    virtual void stop(int handle) = 0;
    /// True while the handle is still sounding.
    virtual bool isPlaying(int handle) const = 0;
    /// Applies the effects volume (0..1) to every playing effect.
    virtual void setVolume(float volume) = 0;
};

/// One call the headless device saw.
struct RecordedAudioCall {
    enum class Kind { Preload, Play, Stop, Volume } kind;
    std::string path;  ///< full path (Preload, Play)
    bool loop = false;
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
    const std::vector<RecordedAudioCall>& calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }
    bool holdEffects = true;
    int channels = 0;  ///< 0 = a fresh handle for every play

private:
    std::vector<RecordedAudioCall> calls_;
    std::map<int, bool> playing_;
    int next_ = 0;
};

/// The process-wide effects player.
class Audio {
public:
    /// The id that never names an effect.
    static constexpr unsigned kNoEffect = 100500;
    static Audio& instance();

    /// Loads an effect (bare name or path). Missing files are logged.
    void preloadEffect(const std::string& name);
    /// Plays an effect; returns its id, or 0 when it could not start (logged).
    unsigned playEffect(const std::string& name, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                        float gain = 1.0f);
    /// Stops the effect with that id; unknown or stale ids do nothing.
    void stopEffect(unsigned id);
    /// True while the effect with that id sounds.
    bool isEffectPlaying(unsigned id) const;
    /// Effects volume 0..1; applies at once to playing and future effects.
    void setEffectsVolume(float volume);
    float getEffectsVolume() const { return volume_; }

    /// The device in use (the frame driver's platform device by default).
    AudioDevice& device();
    /// Replaces the device (tests); null returns to the platform's.
    void setDevice(AudioDevice* device);
    /// Forgets ids and volume (tests).
    void reset();

private:
    Audio() = default;
    AudioDevice& currentDevice() const;
    /// The device for a call; ids of a device used before are dropped when it changed.
    AudioDevice& activeDevice();
    AudioDevice* device_ = nullptr;
    AudioDevice* idsDevice_ = nullptr;  // the device the ids in handles_ belong to
    std::map<unsigned, int> handles_;   // id → device handle
    unsigned nextId_ = 1;
    float volume_ = 1.0f;
};

}  // namespace eng
