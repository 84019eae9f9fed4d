// SdlMusicStream.cpp — one looping SDL2_mixer music stream (see SdlMusicStream.h).
#include "sdl/SdlMusicStream.h"

#include <SDL.h>

#include "sdl/MixerLibrary.h"

#include <algorithm>  // clamp
#include <cmath>      // lround

#include "eng/Log.h"

namespace eng {

// The mixer's table is borrowed, not owned, so it must still be valid here if anything was ever
// played.
SdlMusicStream::~SdlMusicStream() { close(); }

void SdlMusicStream::close() {
    if (!mix_) return;
    // Halted first, so that no stream is freed while it is playing.
    mix_->haltMusic();
    for (auto& [path, stream] : streams_)
        if (stream) mix_->freeMusic(stream);
    // This also forgets the paths that failed to load, so a later play() tries them afresh.
    streams_.clear();
    playing_ = false;
}

bool SdlMusicStream::play(const MixerLibrary& mix, const std::string& fullPath, float volume) {
    mix_ = &mix;
    auto found = streams_.find(fullPath);
    if (found == streams_.end()) {
        Mix_Music* opened = mix.loadMusic(fullPath.c_str());
        if (!opened) logWarning("Audio: can't load the music %s: %s", fullPath.c_str(), SDL_GetError());
        // A failed load is stored too, as null: the next play() of that path finds it and returns
        // false below without opening the file or warning again.
        found = streams_.emplace(fullPath, opened).first;
    }
    if (!found->second) return false;
    // Set before the start, so the music doesn't begin at the previous level.
    setVolume(volume);
    if (mix.playMusic(found->second, -1) != 0) {
        logWarning("Audio: can't play the music %s: %s", fullPath.c_str(), SDL_GetError());
        return false;
    }
    playing_ = true;
    return true;
}

void SdlMusicStream::stop() {
    if (!mix_ || !playing_) return;
    mix_->haltMusic();
    playing_ = false;
}

void SdlMusicStream::setVolume(float volume) {
    // Scaled to the mixer's whole steps: 0.5 becomes 64 of 128, and 1.7 is clamped to 128. Before
    // the first play() there is no mixer and the value is dropped, as play() brings its own.
    if (mix_) mix_->volumeMusic(int(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
}

void SdlMusicStream::pause(bool paused) {
    if (!mix_ || !playing_) return;
    if (paused)
        mix_->pauseMusic();
    else
        mix_->resumeMusic();
}

bool SdlMusicStream::isPlaying() const { return mix_ && mix_->playingMusic() != 0; }

// Passing -1 asks SDL2_mixer for the volume without changing it.
int SdlMusicStream::mixerVolume() const { return mix_ ? mix_->volumeMusic(-1) : 0; }

bool SdlMusicStream::isPaused() const { return mix_ && mix_->pausedMusic() != 0; }

}  // namespace eng
