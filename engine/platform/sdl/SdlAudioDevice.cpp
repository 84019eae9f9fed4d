// SdlAudioDevice.cpp — sound effects on SDL2_mixer channels (see SdlAudioDevice.h). The
// mixer's functions come from MixerLibrary, loaded when the mixer is first opened.
#include "sdl/SdlAudioDevice.h"

#include <SDL.h>

#include "sdl/MasterBus.h"
#include "sdl/MixerLibrary.h"

#include <algorithm>    // clamp, find, remove
#include <climits>      // INT_MAX
#include <cmath>        // lround
#include <type_traits>  // is_integral_v

#include "eng/Log.h"

namespace eng {

namespace {

constexpr int kInitialChannels = 16;
// Pitches are cached in hundredths: 1.005 and 1.004 share a copy.
int pitchKey(float pitch) { return int(std::lround(pitch * 100.0f)); }

// The mix on its way to the device (audio thread), in the format the mixer was opened with.
void masterStage(void* bus, Uint8* stream, int length) {
    if (bus && length > 0) static_cast<MasterBus*>(bus)->processBytes(stream, size_t(length));
}

// Linear interpolation at a step of `step` source frames per output frame: higher pitch,
// shorter sound, as a faster tape would play it.
template <class Sample>
std::vector<unsigned char> resampled(const Uint8* buffer, Uint32 bytes, int channels, float step) {
    const auto* in = reinterpret_cast<const Sample*>(buffer);
    const size_t n = size_t(channels);
    const size_t frames = bytes / (sizeof(Sample) * n);
    const size_t outFrames = frames > 1 ? size_t(double(frames - 1) / step) + 1 : frames;
    std::vector<unsigned char> samples(outFrames * n * sizeof(Sample));
    auto* out = reinterpret_cast<Sample*>(samples.data());
    for (size_t f = 0; f < outFrames; ++f) {
        const double pos = double(f) * step;
        const size_t i0 = std::min(size_t(pos), frames - 1), i1 = std::min(i0 + 1, frames - 1);
        const double t = pos - double(i0);
        for (size_t c = 0; c < n; ++c) {
            const double a = in[i0 * n + c], b = in[i1 * n + c];
            const double v = a + (b - a) * t;
            if constexpr (std::is_integral_v<Sample>)
                out[f * n + c] = Sample(std::lround(v));
            else
                out[f * n + c] = Sample(v);
        }
    }
    return samples;
}

}  // namespace

SdlAudioDevice::SdlAudioDevice() = default;

SdlAudioDevice::~SdlAudioDevice() {
    if (!opened_) return;
    music_.close();
    mix_->haltChannel(-1);
    for (auto& [key, resampled] : pitched_) mix_->freeChunk(resampled.chunk);
    for (auto& [path, chunk] : chunks_)
        if (chunk) mix_->freeChunk(chunk);
    mix_->setPostMix(nullptr, nullptr);
    mix_->closeAudio();  // the audio thread has stopped: the bus may go
    if (bus_ && bus_->loudest() > 0) {
        if (bus_->lowestGain() < 1)
            log("Audio: the mix peaked at %.1f dBFS before the limiter, which took up to %.1f dB off",
                20 * std::log10(bus_->loudest()), -20 * std::log10(bus_->lowestGain()));
        else
            log("Audio: the mix peaked at %.1f dBFS; the limiter never had to act",
                20 * std::log10(bus_->loudest()));
    }
    mix_->quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudioDevice::open() {
    if (opened_) return true;
    if (failed_) return false;
    mix_ = MixerLibrary::get();  // logs why not
    if (!mix_) {
        failed_ = true;
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        logError("Audio: can't start SDL audio: %s", SDL_GetError());
        failed_ = true;
        return false;
    }
    mix_->init(MIX_INIT_MP3 | MIX_INIT_OGG);  // what is missing shows up when a file fails to load
    // Floating point: the mixer's sum of many loud effects is not clipped before the master
    // stage sees it (SDL converts to what the device plays).
    if (mix_->openAudio(44100, AUDIO_F32SYS, 2, 1024) != 0) {
        logError("Audio: can't open the mixer: %s", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        failed_ = true;
        return false;
    }
    int frequency = 0, outputs = 0;
    Uint16 format = 0;
    mix_->querySpec(&frequency, &format, &outputs);
    if (format == AUDIO_F32SYS || format == AUDIO_S16SYS) {
        bus_ = std::make_unique<MasterBus>(
            frequency, outputs,
            format == AUDIO_F32SYS ? MasterBus::Samples::Float32 : MasterBus::Samples::Int16);
        mix_->setPostMix(masterStage, bus_.get());
    } else {
        logWarning("Audio: the mixer opened in format 0x%x: no master stage, loud moments may clip",
                   unsigned(format));
    }
    channels_.assign(size_t(mix_->allocateChannels(kInitialChannels)), Channel());
    opened_ = true;
    return true;
}

bool SdlAudioDevice::playMusic(const std::string& fullPath, float volume) {
    // Asked for before the mixer was needed: it starts with the next pending load, after a
    // frame has been shown, as a preloaded effect would.
    if (!opened_ && !failed_) {
        pendingMusic_ = fullPath;
        pendingMusicVolume_ = volume;
        return true;
    }
    return open() && music_.play(*mix_, fullPath, volume);
}

void SdlAudioDevice::stopMusic() {
    pendingMusic_.clear();
    music_.stop();
}

void SdlAudioDevice::setMusicVolume(float volume) {
    pendingMusicVolume_ = volume;
    music_.setVolume(volume);
}

Mix_Chunk* SdlAudioDevice::chunkFor(const std::string& fullPath) {
    auto found = chunks_.find(fullPath);
    if (found != chunks_.end()) return found->second;
    pending_.erase(std::remove(pending_.begin(), pending_.end(), fullPath), pending_.end());
    Mix_Chunk* chunk = nullptr;
    // The MP3 decoder prints what it finds wrong to stderr on its own: it goes to the log, in
    // the one line that names the file and, in full, in debug lines after it.
    const std::vector<std::string> decoder =
        captureStderr([&] { chunk = mix_->loadWavRw(SDL_RWFromFile(fullPath.c_str(), "rb"), 1); });
    const std::string said = decoder.empty() ? ""
                                             : " (the decoder reported " + std::to_string(decoder.size()) +
                                                   ": " + decoder.front() + ")";
    if (!chunk)
        logWarning("Audio: can't load %s: %s%s", fullPath.c_str(), SDL_GetError(), said.c_str());
    else if (!decoder.empty())
        logWarning("Audio: %s is damaged; it plays as far as it could be read%s", fullPath.c_str(),
                   said.c_str());
    for (const std::string& line : decoder) log("Audio: the decoder: %s", line.c_str());
    chunks_[fullPath] = chunk;
    return chunk;
}

void SdlAudioDevice::loadPending() {
    if (!pendingMusic_.empty()) {
        const std::string music = pendingMusic_;
        pendingMusic_.clear();
        if (open()) music_.play(*mix_, music, pendingMusicVolume_);
    }
    if (pending_.empty()) return;
    if (!open()) {
        pending_.clear();
        return;
    }
    const std::string next = pending_.front();  // a copy: loading takes it off the list
    chunkFor(next);
}

Mix_Chunk* SdlAudioDevice::pitchedChunk(const std::string& fullPath, Mix_Chunk* source, float pitch) {
    const auto key = std::make_pair(fullPath, pitchKey(pitch));
    auto found = pitched_.find(key);
    if (found != pitched_.end()) return found->second.chunk;
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    if (!mix_->querySpec(&frequency, &format, &channels) ||
        (format != AUDIO_S16SYS && format != AUDIO_F32SYS) || channels <= 0) {
        log("Audio: pitch is not supported for this output format; playing %s unchanged", fullPath.c_str());
        return source;
    }
    const float step = float(key.second) / 100.0f;
    Resampled r;
    r.samples = format == AUDIO_F32SYS ? resampled<float>(source->abuf, source->alen, channels, step)
                                       : resampled<int16_t>(source->abuf, source->alen, channels, step);
    r.chunk = mix_->quickLoadRaw(r.samples.data(), Uint32(r.samples.size()));
    if (!r.chunk) {
        log("Audio: can't make the pitched copy of %s: %s", fullPath.c_str(), SDL_GetError());
        return source;
    }
    Mix_Chunk* chunk = r.chunk;
    pitched_.emplace(key, std::move(r));  // the vector's buffer moves with it, unchanged
    return chunk;
}

// Until the mixer has been tried, true means only that the effect is queued, not that the file
// exists. Afterwards the file is loaded at once and the result is real.
bool SdlAudioDevice::preload(const std::string& fullPath) {
    if (!opened_ && !failed_) {
        // Nothing has needed the mixer yet: the effect waits until a frame has been shown.
        if (!chunks_.count(fullPath) &&
            std::find(pending_.begin(), pending_.end(), fullPath) == pending_.end())
            pending_.push_back(fullPath);
        return true;
    }
    if (!open()) return false;
    return chunkFor(fullPath) != nullptr;
}

int SdlAudioDevice::play(const std::string& fullPath, bool loop, float pitch, float pan, float gain,
                         float volume) {
    if (!open()) return -1;
    Mix_Chunk* chunk = chunkFor(fullPath);
    if (!chunk) return -1;
    if (pitch > 0 && pitchKey(pitch) != 100) chunk = pitchedChunk(fullPath, chunk, pitch);
    int channel = mix_->playChannelTimed(-1, chunk, loop ? -1 : 0, -1);
    if (channel < 0) {
        // Every channel is busy: make room rather than drop the effect.
        const int more = std::max(kInitialChannels, int(channels_.size()) * 2);
        channels_.resize(size_t(mix_->allocateChannels(more)), Channel());
        channel = mix_->playChannelTimed(-1, chunk, loop ? -1 : 0, -1);
    }
    if (channel < 0 || size_t(channel) >= channels_.size()) {
        logWarning("Audio: can't play %s: %s", fullPath.c_str(), SDL_GetError());
        return -1;
    }
    volume_ = volume;
    gain = std::clamp(gain, 0.0f, 1.0f);
    mix_->volume(channel, int(std::lround(gain * std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    pan = std::clamp(pan, -1.0f, 1.0f);
    const auto left = Uint8(std::lround(255.0f * (pan > 0 ? 1.0f - pan : 1.0f)));
    const auto right = Uint8(std::lround(255.0f * (pan < 0 ? 1.0f + pan : 1.0f)));
    mix_->setPanning(channel, left, right);  // 255/255 removes the effect
    const int handle = nextHandle_;
    nextHandle_ = nextHandle_ == INT_MAX ? 0 : nextHandle_ + 1;
    channels_[size_t(channel)] = Channel{handle, gain};
    return handle;
}

int SdlAudioDevice::channelOf(int handle) const {
    // Without this check, -1 would match the first free channel.
    if (handle < 0) return -1;
    for (size_t c = 0; c < channels_.size(); ++c)
        if (channels_[c].handle == handle) return int(c);
    return -1;
}

void SdlAudioDevice::stop(int handle) {
    const int channel = channelOf(handle);
    if (channel < 0) return;  // stale: the channel now belongs to another play, or never did
    mix_->haltChannel(channel);
    channels_[size_t(channel)].handle = -1;
}

bool SdlAudioDevice::isPlaying(int handle) const {
    const int channel = channelOf(handle);
    // A sound that ended by itself leaves its handle in channels_ until the channel is reused, so
    // the mixer must be asked as well.
    return channel >= 0 && mix_->playing(channel) != 0;
}

int SdlAudioDevice::channelVolume(int handle) const {
    const int channel = channelOf(handle);
    // A volume of -1 makes the mixer report the level without changing it.
    return channel >= 0 ? mix_->volume(channel, -1) : -1;
}

// Rescales each sounding channel from its stored gain, so relative loudness survives repeated
// changes. Finished channels are skipped because play sets the level anew.
void SdlAudioDevice::setVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    if (!opened_) return;
    for (size_t c = 0; c < channels_.size(); ++c) {
        if (channels_[c].handle < 0 || !mix_->playing(int(c))) continue;
        mix_->volume(int(c), int(std::lround(channels_[c].gain * volume_ * MIX_MAX_VOLUME)));
    }
}

}  // namespace eng
