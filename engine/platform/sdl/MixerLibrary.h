// MixerLibrary.h — SDL2_mixer, loaded when the first sound is needed (engine-internal).
//
// SDL2_mixer brings its codecs with it (MP3, Ogg, FLAC, MIDI, modules: some twenty shared
// libraries on a desktop system). Linked into the program they would all be loaded and
// relocated at start-up, before the first frame, whether or not a sound is ever played. The
// sound device loads the library through SDL when it first opens the mixer and calls it
// through this table. Depends on: SDL2 (SDL_LoadObject), SDL_mixer.h for the types only.
#pragma once

#include <SDL_mixer.h>

namespace eng {

/// The SDL2_mixer functions the sound device calls.
struct MixerLibrary {
    int (*init)(int flags) = nullptr;
    void (*quit)() = nullptr;
    int (*openAudio)(int frequency, Uint16 format, int channels, int chunkSize) = nullptr;
    void (*closeAudio)() = nullptr;
    int (*querySpec)(int* frequency, Uint16* format, int* channels) = nullptr;
    int (*allocateChannels)(int count) = nullptr;
    Mix_Chunk* (*loadWavRw)(SDL_RWops* source, int freeSource) = nullptr;
    Mix_Chunk* (*quickLoadRaw)(Uint8* memory, Uint32 length) = nullptr;
    void (*freeChunk)(Mix_Chunk* chunk) = nullptr;
    int (*playChannelTimed)(int channel, Mix_Chunk* chunk, int loops, int ticks) = nullptr;
    int (*haltChannel)(int channel) = nullptr;
    int (*playing)(int channel) = nullptr;
    int (*volume)(int channel, int volume) = nullptr;
    int (*setPanning)(int channel, Uint8 left, Uint8 right) = nullptr;
    Mix_Music* (*loadMusic)(const char* file) = nullptr;
    void (*freeMusic)(Mix_Music* music) = nullptr;
    int (*playMusic)(Mix_Music* music, int loops) = nullptr;
    int (*haltMusic)() = nullptr;
    int (*volumeMusic)(int volume) = nullptr;
    void (*pauseMusic)() = nullptr;
    void (*resumeMusic)() = nullptr;
    int (*playingMusic)() = nullptr;
    int (*pausedMusic)() = nullptr;
    void (*setPostMix)(void (*mix)(void* data, Uint8* stream, int length), void* data) = nullptr;

    /// The library, loaded on the first call (every function found, or none); null when it
    /// cannot be loaded (logged once).
    static const MixerLibrary* get();
};

}  // namespace eng
