// SdlAudioDevice.h — the AudioDevice of the SDL backend, on SDL2_mixer (engine-internal).
//
// Each play takes a free mixer channel (more channels are allocated when all are busy) and
// gets a handle of its own, so a stale handle never stops a later sound that reused the
// channel. Gain × volume sets the channel volume; pan sets the channel's left/right
// levels; a pitch other than 1 plays a resampled copy of the effect, cached per pitch.
// The mixer opens on first use, and SDL2_mixer with its codecs is loaded only then
// (MixerLibrary): an effect preloaded before that waits in a list, taken one effect a frame
// once the first frame has been shown (loadPending), or loaded when it is first played, so
// the first frame never waits for sound. The music streams beside the effects
// (SdlMusicStream); one asked for before the mixer is open waits for loadPending too. The
// mixer sums in floating point, and the whole mix, music and effects, passes a master stage
// (MasterBus: master gain, then a peak limiter) on its way to the device, so many effects at
// once are never clipped. Works with SDL_AUDIODRIVER=dummy (and disk, which writes the mix to
// a file). Depends on: eng/Audio.h, SDL2, MixerLibrary (SDL2_mixer), SdlMusicStream, MasterBus,
// Log.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "eng/Audio.h"
#include "sdl/SdlMusicStream.h"

struct Mix_Chunk;

namespace eng {

class MasterBus;
struct MixerLibrary;

class SdlAudioDevice : public AudioDevice {
public:
    SdlAudioDevice();
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    bool preload(const std::string& fullPath) override;
    int play(const std::string& fullPath, bool loop, float pitch, float pan, float gain,
             float volume) override;
    void stop(int handle) override;
    bool isPlaying(int handle) const override;
    void setVolume(float volume) override;
    bool playMusic(const std::string& fullPath, float volume) override;
    void stopMusic() override;
    void setMusicVolume(float volume) override;
    void pauseMusic(bool paused) override { music_.pause(paused); }
    /// The music stream (tests read its state).
    const SdlMusicStream& music() const { return music_; }

    /// True once the mixer is open (opens it if needed).
    bool open();
    /// Loads the first effect still waiting since its preload, opening the mixer if needed
    /// (the platform calls this after each frame it shows, from the second on).
    void loadPending();
    /// Effects preloaded and not loaded yet.
    size_t pendingCount() const { return pending_.size(); }
    /// Mixer channels allocated now.
    int channelCount() const { return int(channels_.size()); }
    /// The mixer volume (0..128) of the channel playing `handle`, or -1.
    int channelVolume(int handle) const;
    /// The master stage of the mix (null until the mixer is open).
    const MasterBus* masterBus() const { return bus_.get(); }

private:
    struct Channel {
        int handle = -1;  // the play this channel belongs to, -1 when free
        float gain = 1;
    };
    struct Resampled {
        std::vector<unsigned char> samples;  // the chunk points into this buffer
        Mix_Chunk* chunk = nullptr;
    };
    Mix_Chunk* chunkFor(const std::string& fullPath);
    Mix_Chunk* pitchedChunk(const std::string& fullPath, Mix_Chunk* source, float pitch);
    int channelOf(int handle) const;

    const MixerLibrary* mix_ = nullptr;  // set once open
    bool opened_ = false, failed_ = false;
    std::vector<std::string> pending_;          // preloaded before the mixer was needed
    std::map<std::string, Mix_Chunk*> chunks_;  // null = could not be loaded (logged once)
    std::map<std::pair<std::string, int>, Resampled> pitched_;
    std::vector<Channel> channels_;
    int nextHandle_ = 0;
    float volume_ = 1;
    SdlMusicStream music_;
    std::string pendingMusic_;  // asked for before the mixer was open
    float pendingMusicVolume_ = 0;
    std::unique_ptr<MasterBus> bus_;  // used by the audio thread while the mixer is open
};

}  // namespace eng
