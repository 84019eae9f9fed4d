// Audio.cpp — the effects player core.
//
// Audio owns the ids: every play gets a fresh one (never 0, never the no-effect id), mapped to the
// device's handle. Devices reuse handles (a mixer channel is free again once its sound has
// ended), so when a handle comes back the ids still naming it are dropped first: a stale id
// can then never stop the newer sound on that channel. Ended effects are forgotten once the
// table has doubled since they were last forgotten: asking the device about every id at every
// play cost a crowded sky, where thousands of flight sounds loop, most of its frame. The music is
// one stream: a change fades the one playing out before the next fades in (a device streams
// one music at a time), and a volume of 0 stops it.
// Depends on: eng/FileSystem (names), eng/FrameDriver + eng/Platform (default device),
// eng/EngineConfig (the no-effect id), eng/Log.
#include "eng/Audio.h"

#include <algorithm>  // clamp
#include <cmath>      // isnan

#include "eng/EngineConfig.h"
#include "eng/FileSystem.h"
#include "eng/FrameDriver.h"
#include "eng/Log.h"
#include "eng/Platform.h"

namespace eng {

namespace {
// Below this many ids the ended ones are forgotten at every play, as the table is small.
constexpr size_t kFewestBeforeSweep = 64;
}  // namespace

// ---- Audio ----

Audio& Audio::instance() {
    static Audio audio;
    return audio;
}

unsigned Audio::noEffectId() { return engineConfig().noEffectId; }

AudioDevice* Audio::device() { return currentDevice(); }

AudioDevice* Audio::currentDevice() const {
    if (device_) return device_;
    Platform* platform = FrameDriver::instance().getPlatform();
    return platform ? &platform->audioDevice() : nullptr;
}

AudioDevice* Audio::activeDevice() {
    AudioDevice* dev = currentDevice();
    // Ids name handles of the device that played them; they mean nothing to another one
    // (a test installs its own, or the frame driver gets a new platform).
    if (idsDevice_ != dev) {
        forgetIds();
        idsDevice_ = dev;
    }
    return dev;
}

void Audio::setDevice(AudioDevice* device) { device_ = device; }

void Audio::forgetIds() {
    handles_.clear();
    idOfHandle_.clear();
    sweepAt_ = 0;
}

void Audio::reset() {
    forgetIds();
    idsDevice_ = nullptr;
    nextId_ = 1;
    volume_ = 1.0f;
    musicDevice_ = nullptr;
    wantedMusic_.clear();
    music_.clear();
    musicFade_ = 0;
    musicVolume_ = 1.0f;
    musicPaused_ = false;
    reported_.forget();
    fitting_.clear();
}

std::string Audio::effectPath(const std::string& name) {
    FileSystem& files = FileSystem::instance();
    std::string path = files.fullPathFor(name);
    if (path.empty()) {
        if (reported_.first(name)) logWarning("Audio: cannot find the sound %s", name.c_str());
        return {};
    }
    if (files.isAwaited(path)) return {};  // on its way: silent until it comes
    if (fitting_.count(path)) return path;
    const std::optional<uint64_t> size = files.fileSize(path);
    if (size && *size > kMaxEffectBytes) {
        if (reported_.first(path))
            log("Audio: %s is larger than %s (%llu bytes), too long for a sound effect; not loaded",
                path.c_str(), FileSystem::sizeText(kMaxEffectBytes).c_str(),
                static_cast<unsigned long long>(*size));
        return {};
    }
    fitting_.insert(path);
    return path;
}

void Audio::preloadEffect(const std::string& name) {
    std::string path = effectPath(name);
    if (path.empty()) return;
    AudioDevice* dev = activeDevice();
    if (!dev) {
        log("Audio: no sound device to load %s", path.c_str());
        return;
    }
    dev->preload(path);  // a file it cannot load the device names itself, with the reason
}

unsigned Audio::playEffect(const std::string& name, bool loop, float pitch, float pan, float gain) {
    std::string path = effectPath(name);
    if (path.empty()) return 0;
    AudioDevice* dev = activeDevice();
    if (!dev) {
        log("Audio: no sound device to play %s", path.c_str());
        return 0;
    }
    int handle = dev->play(path, loop, pitch, pan, gain, volume_);
    if (handle < 0) return 0;  // the device said why, once
    // Forget the id still naming the reused handle, and now and then the ended effects.
    if (auto reused = idOfHandle_.find(handle); reused != idOfHandle_.end()) {
        handles_.erase(reused->second);
        idOfHandle_.erase(reused);
    }
    if (handles_.size() >= sweepAt_) {
        for (auto it = handles_.begin(); it != handles_.end();) {
            if (!dev->isPlaying(it->second)) {
                idOfHandle_.erase(it->second);
                it = handles_.erase(it);
            } else {
                ++it;
            }
        }
        sweepAt_ = std::max<size_t>(kFewestBeforeSweep, 2 * handles_.size());
    }
    unsigned id = nextId_++;
    while (id == 0 || id == noEffectId() || handles_.count(id)) id = nextId_++;
    handles_[id] = handle;
    idOfHandle_[handle] = id;
    return id;
}

void Audio::stopEffect(unsigned id) {
    AudioDevice* dev = activeDevice();
    auto it = handles_.find(id);
    if (!dev || it == handles_.end()) return;
    int handle = it->second;
    handles_.erase(it);
    idOfHandle_.erase(handle);
    if (dev->isPlaying(handle)) dev->stop(handle);
}

bool Audio::isEffectPlaying(unsigned id) const {
    AudioDevice* dev = currentDevice();
    if (!dev || idsDevice_ != dev) return false;
    auto it = handles_.find(id);
    return it != handles_.end() && dev->isPlaying(it->second);
}

void Audio::setEffectsVolume(float volume) {
    if (std::isnan(volume)) {
        log("Audio: effects volume NaN ignored");
        return;
    }
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    if (AudioDevice* dev = activeDevice()) dev->setVolume(volume_);
}

// ---- music ----

AudioDevice* Audio::musicDevice() {
    AudioDevice* dev = currentDevice();
    if (musicDevice_ != dev) {
        music_.clear();
        musicFade_ = 0;
        musicDevice_ = dev;
    }
    return dev;
}

void Audio::applyMusicVolume(AudioDevice* device) {
    if (device && !music_.empty()) device->setMusicVolume(musicFade_ * musicVolume_);
}

void Audio::playMusic(const std::string& name) {
    if (name.empty()) {
        wantedMusic_.clear();
        return;
    }
    const std::string path = FileSystem::instance().fullPathFor(name);
    if (path.empty() && reported_.first(name)) log("Audio: cannot find the music %s", name.c_str());
    wantedMusic_ = path;
}

void Audio::setMusicVolume(float volume) {
    if (std::isnan(volume)) {
        log("Audio: music volume NaN ignored");
        return;
    }
    musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
    applyMusicVolume(musicDevice());
}

void Audio::stepMusic(float dt) {
    AudioDevice* dev = musicDevice();
    if (!dev || musicPaused_ || !(dt > 0)) return;
    const float step = dt / kMusicFade;
    const std::string& target = musicVolume_ > 0 ? wantedMusic_ : std::string();
    if (music_ == target) {
        if (!music_.empty() && musicFade_ < 1) {
            musicFade_ = std::min(1.0f, musicFade_ + step);
            applyMusicVolume(dev);
        }
        return;
    }
    // Another music, or none: the one playing fades out first.
    if (!music_.empty() && musicFade_ > 0) {
        musicFade_ = std::max(0.0f, musicFade_ - step);
        applyMusicVolume(dev);
        if (musicFade_ > 0) return;
    }
    if (!music_.empty()) dev->stopMusic();
    musicFade_ = 0;
    // A music on its way starts once it is there.
    if (!target.empty() && FileSystem::instance().isAwaited(target)) {
        music_.clear();
        return;
    }
    music_ = target;
    // A music the device cannot play is kept as the one "playing", so it is not tried again
    // every frame (the device said why).
    if (!music_.empty()) dev->playMusic(music_, 0);
}

void Audio::pauseMusic(bool paused) {
    musicPaused_ = paused;
    AudioDevice* dev = musicDevice();
    if (dev && !music_.empty()) dev->pauseMusic(paused);
}

}  // namespace eng
