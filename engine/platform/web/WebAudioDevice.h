// WebAudioDevice.h — the AudioDevice of the web backend, on Web Audio (engine-internal).
//
// Effects are decoded once with dr_mp3 into buffers of the page's audio context. Each play
// is a buffer source through a gain (gain × effects volume) and a stereo panner, with the
// pitch as its playback rate (higher pitch, shorter sound, as on the desktop), and gets a
// handle of its own, so a stale handle never stops a later sound. Browsers keep a page's
// audio suspended until a gesture; it resumes at the first touch's end, click or key (a
// touch's start does not count on phones), and pauses while the page is hidden. Until then
// a one-shot effect is dropped (it would otherwise sound late, all at once) while a loop is
// started and sounds from the resume on. The music is decoded the same way and plays as one
// looping source through a gain of its own. Depends on: eng/Audio.h, dr_mp3, Log.
#pragma once

#include <map>
#include <string>

#include "eng/Audio.h"

namespace eng {

class WebAudioDevice : public AudioDevice {
public:
    WebAudioDevice() = default;
    WebAudioDevice(const WebAudioDevice&) = delete;
    WebAudioDevice& operator=(const WebAudioDevice&) = delete;

    bool preload(const std::string& fullPath) override;
    int play(const std::string& fullPath, bool loop, float pitch, float pan, float gain,
             float volume) override;
    void stop(int handle) override;
    bool isPlaying(int handle) const override;
    void setVolume(float volume) override;
    bool playMusic(const std::string& fullPath, float volume) override;
    void stopMusic() override;
    void setMusicVolume(float volume) override;
    void pauseMusic(bool paused) override;

private:
    /// The page's buffer of the effect (decoded on first use); 0 when it cannot be played.
    int bufferFor(const std::string& fullPath);
    bool open();

    bool opened_ = false, failed_ = false;
    std::map<std::string, int> buffers_;  // 0 = could not be loaded (logged once)
    int nextHandle_ = 0;
    float volume_ = 1;
    float musicVolume_ = 1;
    bool musicPaused_ = false;
};

}  // namespace eng
