// Audio.h — sound effects: preload, play → id, stop by id, effects volume; and one music
// stream that loops, fades over to the next one asked for, follows its own volume and holds
// while the application is in the background.
//
// Audio is the core: it resolves names through the FileSystem, hands out ids and checks
// them (a stale id stops nothing; ids are never 0 and never the configuration's no-effect
// id, which the game uses for "none"), and keeps the effects volume. An AudioDevice backend
// does the playing: SDL2_mixer on a real machine, a recording device when headless (see
// eng/HeadlessPlatform.h; tests inspect its calls). Without any device, nothing plays (logged).
// A sound whose file is on its way (FileSystem::isAwaited) is silent, and the music waits for
// its file, without a word: both sound once the file is there.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <unordered_map>

#include "eng/Log.h"  // ReportedOnce

namespace eng {

/// What a backend must do. Channels are the backend's own handles. A backend names in the log
/// what fails, with the reason, once (a file it cannot load, a mixer that would not open):
/// the player adds no line of its own for every effect that then fails.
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

    // The music: one stream at a time, read from its file as it plays. A backend without
    // music keeps these defaults: nothing plays.
    /// Starts the music at `fullPath`, looping, at `volume` (0..1), in place of any music.
    /// False when it cannot be played (the backend names why, once).
    virtual bool playMusic(const std::string& fullPath, float volume) {
        (void)fullPath;
        (void)volume;
        return false;
    }
    /// Stops the music (nothing when none plays).
    virtual void stopMusic() {}
    /// Sets the music's volume (0..1) at once.
    virtual void setMusicVolume(float volume) { (void)volume; }
    /// Holds the music where it is (true) or lets it go on (false).
    virtual void pauseMusic(bool paused) { (void)paused; }
};

/// The process-wide effects player.
class Audio {
public:
    /// The id that never names an effect (the engine configuration's noEffectId).
    static unsigned noEffectId();
    /// The process-wide player.
    static Audio& instance();
    /// The largest effect file loaded: 1 MB, a minute of sound (the game's are 61 KB at most).
    /// A device decodes an effect whole, and an hour of it takes gigabytes.
    static constexpr uint64_t kMaxEffectBytes = 1 << 20;

    /// Loads an effect (bare name or path). Missing files, and files larger than
    /// kMaxEffectBytes, are logged once and not loaded.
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
    /// The effects volume, 0..1.
    float getEffectsVolume() const { return volume_; }

    /// Seconds a music fades out, and the next one in, at a change.
    static constexpr float kMusicFade = 0.6f;
    /// Plays `name` (bare name or path) as the music from now on, looping: the music playing
    /// fades out and the new one fades in, as stepMusic advances; an empty name fades the
    /// music out. The music asked for already changes nothing. A file not found is logged.
    void playMusic(const std::string& name);
    /// The music's volume 0..1. At 0 the music fades out and stops; raised again, it comes back.
    void setMusicVolume(float volume);
    float getMusicVolume() const { return musicVolume_; }
    /// Advances the music's fades by `dt` seconds (once a frame).
    void stepMusic(float dt);
    /// Holds the music (the application went to the background) or lets it go on.
    void pauseMusic(bool paused);
    /// The full path of the music the device plays now ("" when none).
    const std::string& currentMusic() const { return music_; }

    /// The device in use (the frame driver's platform device by default); null when there is none.
    AudioDevice* device();
    /// Replaces the device (tests); null returns to the platform's.
    void setDevice(AudioDevice* device);
    /// Forgets ids and volume (tests).
    void reset();

private:
    Audio() = default;
    AudioDevice* currentDevice() const;
    /// The device for a call (null when there is none); ids of a device used before are
    /// dropped when it changed.
    AudioDevice* activeDevice();
    /// The full path of the effect `name`, or empty when it is missing or too large (logged once).
    std::string effectPath(const std::string& name);
    AudioDevice* device_ = nullptr;
    AudioDevice* idsDevice_ = nullptr;  // the device the ids in handles_ belong to
    std::map<unsigned, int> handles_;   // id → device handle
    std::unordered_map<int, unsigned> idOfHandle_;  // the other way
    size_t sweepAt_ = 0;                            // the table's size at which ended effects are forgotten
    unsigned nextId_ = 1;
    /// Drops every id.
    void forgetIds();
    float volume_ = 1.0f;
    /// The device for a music call (null when there is none); a new device plays no music yet.
    AudioDevice* musicDevice();
    void applyMusicVolume(AudioDevice* device);
    AudioDevice* musicDevice_ = nullptr;  // the device music_ plays on
    std::string wantedMusic_;             // full path asked for, "" for none
    std::string music_;                   // full path playing on the device, "" for none
    float musicFade_ = 0;                 // 0 silent .. 1 full, the fade's level
    float musicVolume_ = 1.0f;
    bool musicPaused_ = false;
    ReportedOnce reported_;          // sounds missing: effects are played again and again
    std::set<std::string> fitting_;  // paths found small enough (a sound plays at every shot)
};

}  // namespace eng
