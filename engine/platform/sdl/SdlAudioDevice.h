// SdlAudioDevice.h — the AudioDevice of the SDL backend, on SDL2_mixer (engine-internal).
//
// Each play takes a free mixer channel (more channels are allocated when all are busy) and
// gets a handle of its own, so a stale handle never stops a later sound that reused the
// channel. Gain × volume sets the channel volume; pan sets the channel's left/right
// levels; a pitch other than 1 plays a resampled copy of the effect, cached per pitch.
// The mixer opens on first use; Works with SDL_AUDIODRIVER=dummy.
// Depends on: eng/Audio.h, SDL2, SDL2_mixer, Log.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "eng/Audio.h"

struct Mix_Chunk;

namespace eng {

class SdlAudioDevice : public AudioDevice {
public:
    SdlAudioDevice() = default;
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    bool preload(const std::string& fullPath) override;
    int play(const std::string& fullPath, bool loop, float pitch, float pan, float gain,
             float volume) override;
    void stop(int handle) override;
    bool isPlaying(int handle) const override;
    void setVolume(float volume) override;

    /// True once the mixer is open (opens it if needed).
    bool open();
    /// Mixer channels allocated now.
    int channelCount() const { return int(channels_.size()); }
    /// The mixer volume (0..128) of the channel playing `handle`, or -1.
    int channelVolume(int handle) const;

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

    bool opened_ = false, failed_ = false;
    std::map<std::string, Mix_Chunk*> chunks_;  // null = could not be loaded (logged once)
    std::map<std::pair<std::string, int>, Resampled> pitched_;
    std::vector<Channel> channels_;
    int nextHandle_ = 0;
    float volume_ = 1;
};

}  // namespace eng
