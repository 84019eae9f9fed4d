// Audio.cpp — the effects player core and the recording (headless) device.
//
// Audio owns the ids: every play gets a fresh one (never 0, never kNoEffect), mapped to the
// device's handle. Devices reuse handles (a mixer channel is free again once its sound has
// ended), so when a handle comes back the ids still naming it are dropped first: a stale id
// can then never stop the newer sound on that channel. Ended effects are forgotten on the
// next play, which keeps the table as small as the number of sounds playing.
// Depends on: eng/FileSystem (names), eng/FrameDriver + eng/Platform (default device), eng/Log.
#include "eng/Audio.h"

#include <algorithm>  // clamp
#include <cmath>      // isnan

#include "eng/FileSystem.h"
#include "eng/FrameDriver.h"
#include "eng/Log.h"
#include "eng/Platform.h"

namespace eng {

// ---- RecordingAudioDevice ----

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
    return true;
}

int RecordingAudioDevice::play(const std::string& fullPath, bool loop, float pitch, float pan, float gain,
                               float volume) {
    int handle = -1;
    if (channels > 0) {
        for (int c = 0; c < channels; ++c) {
            if (!isPlaying(c)) {
                handle = c;
                break;
            }
        }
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
    if (handle >= 0) playing_[handle] = loop || holdEffects;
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

// ---- Audio ----

Audio& Audio::instance() {
    static Audio audio;
    return audio;
}

AudioDevice& Audio::device() { return currentDevice(); }

AudioDevice& Audio::currentDevice() const {
    if (device_) return *device_;
    return FrameDriver::instance().getPlatform().audioDevice();
}

AudioDevice& Audio::activeDevice() {
    AudioDevice& dev = currentDevice();
    // Ids name handles of the device that played them; they mean nothing to another one
    // (a test installs its own, or the frame driver gets a new platform).
    if (idsDevice_ != &dev) {
        handles_.clear();
        idsDevice_ = &dev;
    }
    return dev;
}

void Audio::setDevice(AudioDevice* device) { device_ = device; }

void Audio::reset() {
    handles_.clear();
    idsDevice_ = nullptr;
    nextId_ = 1;
    volume_ = 1.0f;
}

void Audio::preloadEffect(const std::string& name) {
    std::string path = FileSystem::instance().fullPathFor(name);
    if (path.empty()) {
        log("Audio: cannot find the sound %s", name.c_str());
        return;
    }
    if (!activeDevice().preload(path)) log("Audio: cannot load the sound %s", path.c_str());
}

unsigned Audio::playEffect(const std::string& name, bool loop, float pitch, float pan, float gain) {
    std::string path = FileSystem::instance().fullPathFor(name);
    if (path.empty()) {
        log("Audio: cannot find the sound %s", name.c_str());
        return 0;
    }
    AudioDevice& dev = activeDevice();
    int handle = dev.play(path, loop, pitch, pan, gain, volume_);
    if (handle < 0) {
        log("Audio: cannot play the sound %s", path.c_str());
        return 0;
    }
    // Forget ended effects and any id still naming the reused handle.
    for (auto it = handles_.begin(); it != handles_.end();) {
        if (it->second == handle || !dev.isPlaying(it->second)) {
            it = handles_.erase(it);
        } else {
            ++it;
        }
    }
    unsigned id = nextId_++;
    while (id == 0 || id == kNoEffect || handles_.count(id)) id = nextId_++;
    handles_[id] = handle;
    return id;
}

void Audio::stopEffect(unsigned id) {
    AudioDevice& dev = activeDevice();
    auto it = handles_.find(id);
    if (it == handles_.end()) return;
    int handle = it->second;
    handles_.erase(it);
    if (dev.isPlaying(handle)) dev.stop(handle);
}

bool Audio::isEffectPlaying(unsigned id) const {
    AudioDevice& dev = currentDevice();
    if (idsDevice_ != &dev) return false;
    auto it = handles_.find(id);
    return it != handles_.end() && dev.isPlaying(it->second);
}

void Audio::setEffectsVolume(float volume) {
    if (std::isnan(volume)) {
        log("Audio: effects volume NaN ignored");
        return;
    }
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    activeDevice().setVolume(volume_);
}

}  // namespace eng
