// SdlMusicStream.h — the music of the SDL backend: one SDL2_mixer music stream (engine-internal).
//
// SDL2_mixer streams music from its file as it plays (Mix_LoadMUS), on a channel of its own
// beside the effects' channels, so a music of minutes costs no more memory than a few
// seconds of it. Each file is opened once and kept; one plays at a time, looping. The mixer
// is the sound device's: it opens it and hands over the library's table.
// Depends on: MixerLibrary (SDL2_mixer), Log.
#pragma once

#include <map>
#include <string>

struct _Mix_Music;

namespace eng {

struct MixerLibrary;

class SdlMusicStream {
public:
    SdlMusicStream() = default;
    ~SdlMusicStream();
    SdlMusicStream(const SdlMusicStream&) = delete;
    SdlMusicStream& operator=(const SdlMusicStream&) = delete;

    /// Plays `fullPath` looping at `volume` (0..1) on the open mixer `mix`, in place of any music.
    bool play(const MixerLibrary& mix, const std::string& fullPath, float volume);
    /// Stops the music.
    void stop();
    /// The music's volume, 0..1.
    void setVolume(float volume);
    /// Holds or goes on.
    void pause(bool paused);
    /// True while a music plays (held or not); the mixer's volume of it (0..128) and whether it is held.
    bool isPlaying() const;
    int mixerVolume() const;
    bool isPaused() const;
    /// Frees every stream (before the mixer closes).
    void close();

private:
    const MixerLibrary* mix_ = nullptr;
    std::map<std::string, _Mix_Music*> streams_;  // null = could not be opened (logged once)
    bool playing_ = false;
};

}  // namespace eng
