// WebAudioDevice.cpp — sound effects through Web Audio (see WebAudioDevice.h).
#include "web/WebAudioDevice.h"

#include <emscripten/emscripten.h>

#include <algorithm>  // clamp
#include <climits>    // INT_MAX
#include <fstream>
#include <iterator>
#include <vector>

#include "eng/Log.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define DR_MP3_IMPLEMENTATION
#define DR_MP3_NO_STDIO  // the engine reads the file
#include <dr_mp3.h>
#pragma GCC diagnostic pop

namespace eng {

namespace {

// The last stage of the mix, as the desktop's (sdl/MasterBus, same constants): a master gain
// of 0.5, then a peak limiter that lowers the gain at once wherever a frame would pass -1 dBFS
// and lets it back with a 0.25 s release, one gain for both channels. Web Audio sums every
// source at the destination and the device clips what passes full scale, so a busy battle
// crackled. The limiter is an audio worklet loaded from text (no file of its own to fetch or
// cache); until it is there, and where a browser has no worklets, the master gain alone acts.
// The page's tests build it on an offline context. Returns the node every source connects to.
// clang-format off
EM_JS(void, sl_audio_define_master_stage, (), {
    if (Module.slAudioMasterStage) return;
    var limiterSource = [
        "class SearchlightLimiter extends AudioWorkletProcessor {",
        "  constructor() { super(); this.gain = 1; this.release = 1 - Math.exp(-1 / (0.25 * sampleRate)); }",
        "  process(inputs, outputs) {",
        "    var input = inputs[0], output = outputs[0];",
        "    if (!input.length) return true;",
        "    var frames = input[0].length, channels = Math.min(input.length, output.length);",
        "    for (var f = 0; f < frames; ++f) {",
        "      var peak = 0;",
        "      for (var c = 0; c < channels; ++c) peak = Math.max(peak, Math.abs(input[c][f]));",
        "      this.gain += (1 - this.gain) * this.release;",
        "      if (peak * this.gain > 0.891) this.gain = 0.891 / peak;",
        "      for (var c = 0; c < channels; ++c) output[c][f] = input[c][f] * this.gain;",
        "    }",
        "    return true;",
        "  }",
        "}",
        "registerProcessor('searchlight-limiter', SearchlightLimiter);",
    ].join("\n");
    var limiterModule = null;
    Module.slAudioMasterStage = function(context) {
        var master = context.createGain();
        master.gain.value = 0.5;
        master.connect(context.destination);
        master.ready = Promise.resolve(false);
        if (!context.audioWorklet || typeof AudioWorkletNode === "undefined") return master;
        if (!limiterModule) limiterModule = URL.createObjectURL(new Blob([limiterSource], {type: "text/javascript"}));
        master.ready = context.audioWorklet.addModule(limiterModule).then(function() {
            var limiter = new AudioWorkletNode(context, "searchlight-limiter", {outputChannelCount: [2]});
            master.disconnect();
            master.connect(limiter);
            limiter.connect(context.destination);
            return true;
        }).catch(function(e) {
            console.log("audio: no limiter, the master gain alone (" + e + ")");
            return false;
        });
        return master;
    };
});
// clang-format on

// The page's side: one audio context, its buffers by number, and the plays by handle.
// clang-format off
EM_JS(int, sl_audio_open, (), {
    if (Module.slAudio) return Module.slAudio.context ? 1 : 0;
    var audio = Module.slAudio = {context: null, buffers: [null], plays: new Map(), volume: 1};
    var Context = globalThis.AudioContext || globalThis.webkitAudioContext;
    if (!Context) return 0;
    try {
        audio.context = new Context();
    } catch (e) {
        console.log("no audio context: " + e);
        return 0;
    }
    var context = audio.context;
    // Everything sounds through the master stage (Module.slAudioMasterStage).
    audio.master = Module.slAudioMasterStage(context);
    var resume = function() {
        if (context.state !== "running" && !document.hidden) context.resume();
    };
    ["touchend", "mouseup", "keydown"].forEach(function(type) {
        window.addEventListener(type, resume, true);
    });
    document.addEventListener("visibilitychange", function() {
        if (document.hidden) context.suspend();
        else resume();
    });
    return 1;
});
// clang-format on

// clang-format off
EM_JS(int, sl_audio_buffer, (const float* samples, int frames, int channels, int rate), {
    var audio = Module.slAudio;
    var buffer;
    try {
        // Throws when the browser does not support the channel count or sample rate; the 0
        // returned then is also the index of the null entry in buffers, so it never names a real
        // buffer.
        buffer = audio.context.createBuffer(channels, frames, rate);
    } catch (e) {
        console.log("audio buffer refused: " + e);
        return 0;
    }
    var first = samples >> 2;
    for (var c = 0; c < channels; ++c) {
        // The decoder interleaves channels while Web Audio keeps one array for each. In stereo,
        // frame 3 of channel 1 is read from first + 3 * 2 + 1 = first + 7, counted in floats, not
        // bytes.
        var data = buffer.getChannelData(c);
        for (var f = 0; f < frames; ++f) data[f] = HEAPF32[first + f * channels + c];
    }
    audio.buffers.push(buffer);
    return audio.buffers.length - 1;
});
// clang-format on

// 1: playing; 2: dropped because the context still waits for a gesture; 0: failed.
// clang-format off
EM_JS(int, sl_audio_play, (int buffer, int handle, int loop, float pitch, float pan, float gain), {
    var audio = Module.slAudio;
    var context = audio.context;
    if (context.state !== "running" && !loop) return 2;
    try {
        var source = context.createBufferSource();
        source.buffer = audio.buffers[buffer];
        source.loop = loop !== 0;
        source.playbackRate.value = pitch;
        var level = context.createGain();
        level.gain.value = gain * audio.volume;
        source.connect(level);
        var out = level;
        if (context.createStereoPanner) {
            out = context.createStereoPanner();
            out.pan.value = pan;
            level.connect(out);
        }
        out.connect(audio.master);
        var play = {source: source, level: level, gain: gain};
        audio.plays.set(handle, play);
        source.onended = function() {
            if (audio.plays.get(handle) === play) audio.plays.delete(handle);
        };
        source.start();
    } catch (e) {
        console.log("audio play failed: " + e);
        audio.plays.delete(handle);
        return 0;
    }
    return 1;
});
// clang-format on

// clang-format off
EM_JS(void, sl_audio_stop, (int handle), {
    var audio = Module.slAudio;
    var play = audio && audio.plays.get(handle);
    if (!play) return;
    audio.plays.delete(handle);
    try {
        play.source.stop();
    } catch (e) {
    }
});
// clang-format on

// clang-format off
EM_JS(int, sl_audio_is_playing, (int handle), {
    var audio = Module.slAudio;
    return audio && audio.plays.has(handle) ? 1 : 0;
});
// clang-format on

// clang-format off
EM_JS(void, sl_audio_volume, (float volume), {
    var audio = Module.slAudio;
    if (!audio) return;
    audio.volume = volume;
    audio.plays.forEach(function(play) { play.level.gain.value = play.gain * volume; });
});
// clang-format on

// The music: one looping buffer source through its own gain; a new one replaces it. Like an
// effect's loop it may start before the first gesture and sounds from the resume on.
// clang-format off
EM_JS(int, sl_music_play, (int buffer, float volume), {
    var audio = Module.slAudio;
    var context = audio.context;
    if (audio.music) {
        try { audio.music.source.stop(); } catch (e) {}
        audio.music = null;
    }
    try {
        var source = context.createBufferSource();
        source.buffer = audio.buffers[buffer];
        source.loop = true;
        var level = context.createGain();
        level.gain.value = volume;
        source.connect(level);
        level.connect(audio.master);
        audio.music = {source: source, level: level, volume: volume, paused: false};
        source.start();
    } catch (e) {
        console.log("music play failed: " + e);
        audio.music = null;
        return 0;
    }
    return 1;
});
// clang-format on

// clang-format off
EM_JS(void, sl_music_stop, (), {
    var audio = Module.slAudio;
    if (!audio || !audio.music) return;
    try { audio.music.source.stop(); } catch (e) {}
    audio.music = null;
});
// clang-format on

// A held music goes on silently: a buffer source cannot be paused, and the page's own
// audio is suspended anyway while it is hidden.
// clang-format off
EM_JS(void, sl_music_level, (float volume, int paused), {
    var audio = Module.slAudio;
    if (!audio || !audio.music) return;
    audio.music.volume = volume;
    audio.music.paused = paused !== 0;
    audio.music.level.gain.value = paused ? 0 : volume;
});
// clang-format on

}  // namespace

bool WebAudioDevice::playMusic(const std::string& fullPath, float volume) {
    if (!open()) return false;
    const int buffer = bufferFor(fullPath);
    if (!buffer) return false;
    musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
    musicPaused_ = false;
    if (!sl_music_play(buffer, musicVolume_)) {
        log("Audio: can't play the music %s", fullPath.c_str());
        return false;
    }
    return true;
}

void WebAudioDevice::stopMusic() {
    if (opened_) sl_music_stop();
}

void WebAudioDevice::setMusicVolume(float volume) {
    musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
    if (opened_) sl_music_level(musicVolume_, musicPaused_ ? 1 : 0);
}

void WebAudioDevice::pauseMusic(bool paused) {
    musicPaused_ = paused;
    if (opened_) sl_music_level(musicVolume_, paused ? 1 : 0);
}

bool WebAudioDevice::open() {
    if (opened_) return true;
    if (failed_) return false;
    sl_audio_define_master_stage();
    if (!sl_audio_open()) {
        log("Audio: the browser has no audio context; the game plays silently");
        failed_ = true;
        return false;
    }
    opened_ = true;
    return true;
}

int WebAudioDevice::bufferFor(const std::string& fullPath) {
    auto found = buffers_.find(fullPath);
    if (found != buffers_.end()) return found->second;
    int& buffer = buffers_[fullPath];
    std::ifstream in(fullPath, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in && !in.eof()) {
        logWarning("Audio: can't load %s: cannot read it", fullPath.c_str());
        return buffer = 0;
    }
    drmp3_config format{};
    drmp3_uint64 frames = 0;
    float* samples = bytes.empty() ? nullptr
                                   : drmp3_open_memory_and_read_pcm_frames_f32(bytes.data(), bytes.size(),
                                                                               &format, &frames, nullptr);
    if (!samples || frames == 0 || format.channels == 0 || frames > drmp3_uint64(INT_MAX)) {
        logWarning("Audio: can't load %s: not an MP3 the decoder reads", fullPath.c_str());
        drmp3_free(samples, nullptr);
        return buffer = 0;
    }
    buffer = sl_audio_buffer(samples, int(frames), int(format.channels), int(format.sampleRate));
    drmp3_free(samples, nullptr);
    if (!buffer) log("Audio: can't load %s: the browser refused its samples", fullPath.c_str());
    return buffer;
}

bool WebAudioDevice::preload(const std::string& fullPath) { return open() && bufferFor(fullPath) != 0; }

int WebAudioDevice::play(const std::string& fullPath, bool loop, float pitch, float pan, float gain,
                         float volume) {
    if (!open()) return -1;
    const int buffer = bufferFor(fullPath);
    if (!buffer) return -1;
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    sl_audio_volume(volume_);
    const int handle = nextHandle_;
    nextHandle_ = nextHandle_ == INT_MAX ? 0 : nextHandle_ + 1;
    const int started = sl_audio_play(buffer, handle, loop ? 1 : 0, pitch > 0 ? pitch : 1.0f,
                                      std::clamp(pan, -1.0f, 1.0f), std::clamp(gain, 0.0f, 1.0f));
    if (!started) {
        logWarning("Audio: can't play %s", fullPath.c_str());
        return -1;
    }
    return handle;
}

void WebAudioDevice::stop(int handle) {
    if (opened_ && handle >= 0) sl_audio_stop(handle);
}

// Answers from the page's table of plays, so a loop waiting for a gesture, or a sound paused with
// the page hidden, counts as playing.
bool WebAudioDevice::isPlaying(int handle) const {
    return opened_ && handle >= 0 && sl_audio_is_playing(handle);
}

void WebAudioDevice::setVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    if (opened_) sl_audio_volume(volume_);
}

}  // namespace eng
