// RecordingAudioDevice.cpp — the headless sound device: plays nothing, records every call.
//
// Tests read the calls back (what was preloaded, played with which pitch, pan, gain and
// volume, stopped; which music played, at which volume, held or stopped); handles behave like a mixer's when
// a channel count is set, so the ids the Audio core hands out can be checked against handle reuse. Depends
// on: eng/HeadlessPlatform.h, eng/Log.h (a play that finds every channel busy).
#include "eng/HeadlessPlatform.h"

#include "eng/Log.h"

namespace eng {

namespace {

RecordedAudioCall makeCall(RecordedAudioCall::Kind kind) {
    RecordedAudioCall call{};
    call.kind = kind;
    return call;
}

}  // namespace

bool RecordingAudioDevice::preload(const std::string& fullPath) {
    RecordedAudioCall call = makeCall(RecordedAudioCall::Kind::Preload);
    call.path = fullPath;
    calls_.push_back(call);
    return output;
}

int RecordingAudioDevice::play(const std::string& fullPath, bool loop, float pitch, float pan, float gain,
                               float volume) {
    int handle = -1;
    if (!output) {
        // no handle: nothing sounds
    } else if (channels > 0) {
        for (int c = 0; c < channels; ++c) {
            if (!isPlaying(c)) {
                handle = c;
                break;
            }
        }
        // A device names its own failures (the player adds no line).
        if (handle < 0) log("Audio: cannot play the sound %s: every channel is busy", fullPath.c_str());
    } else {
        handle = next_++;
    }
    RecordedAudioCall call = makeCall(RecordedAudioCall::Kind::Play);
    call.path = fullPath;
    call.loop = loop;
    call.pitch = pitch;
    call.pan = pan;
    call.gain = gain;
    call.volume = volume;
    call.handle = handle;
    calls_.push_back(call);
    // Only effects held as playing are kept: a one-shot that ended at once leaves nothing
    // behind, or a long headless run (the autopilot) would keep one entry per sound played.
    if (handle >= 0 && (loop || holdEffects))
        playing_[handle] = true;
    else if (handle >= 0)
        playing_.erase(handle);
    return handle;
}

void RecordingAudioDevice::stop(int handle) {
    RecordedAudioCall call = makeCall(RecordedAudioCall::Kind::Stop);
    call.handle = handle;
    calls_.push_back(call);
    playing_.erase(handle);
}

bool RecordingAudioDevice::isPlaying(int handle) const {
    auto it = playing_.find(handle);
    return it != playing_.end() && it->second;
}

void RecordingAudioDevice::setVolume(float volume) {
    RecordedAudioCall call = makeCall(RecordedAudioCall::Kind::Volume);
    call.volume = volume;
    calls_.push_back(call);
}

bool RecordingAudioDevice::playMusic(const std::string& fullPath, float volume) {
    RecordedAudioCall call = makeCall(RecordedAudioCall::Kind::MusicPlay);
    call.path = fullPath;
    call.volume = volume;
    calls_.push_back(call);
    if (!output) return false;
    music_ = fullPath;
    musicVolume_ = volume;
    musicPaused_ = false;
    return true;
}

void RecordingAudioDevice::stopMusic() {
    calls_.push_back(makeCall(RecordedAudioCall::Kind::MusicStop));
    music_.clear();
    musicPaused_ = false;
}

void RecordingAudioDevice::setMusicVolume(float volume) {
    RecordedAudioCall call = makeCall(RecordedAudioCall::Kind::MusicVolume);
    call.volume = volume;
    calls_.push_back(call);
    musicVolume_ = volume;
}

void RecordingAudioDevice::pauseMusic(bool paused) {
    RecordedAudioCall call = makeCall(RecordedAudioCall::Kind::MusicPause);
    call.loop = paused;
    calls_.push_back(call);
    if (!music_.empty()) musicPaused_ = paused;
}

}  // namespace eng
