// MixerLibrary.cpp — finding SDL2_mixer and its functions at run time (see MixerLibrary.h).
#include "sdl/MixerLibrary.h"

#include <SDL.h>

#include "eng/Log.h"

namespace eng {

namespace {

// The names the library's release 2 goes by on each desktop system.
#if defined(_WIN32)
const char* const kNames[] = {"SDL2_mixer.dll"};
#elif defined(__APPLE__)
const char* const kNames[] = {"libSDL2_mixer-2.0.0.dylib", "libSDL2_mixer.dylib"};
#else
// Tried in order: the name with the release number first, the plain one only if that does not
// open.
const char* const kNames[] = {"libSDL2_mixer-2.0.so.0", "libSDL2_mixer.so"};
#endif

template <class Function>
bool find(void* library, const char* name, Function& out) {
    // The cast takes its type from the table field passed as out, so the compiler cannot tell when
    // a name is paired with the wrong field; the mistake would show only when the function is
    // called.
    out = reinterpret_cast<Function>(SDL_LoadFunction(library, name));
    return out != nullptr;
}

// Opens the first name that works, then fills the table through a chain of && that stops at the
// first function not found, so SDL_GetError still describes that one when it is logged. The table
// ends up either complete or all null.
bool load(MixerLibrary& mixer) {
    void* library = nullptr;
    for (const char* name : kNames)
        if ((library = SDL_LoadObject(name)) != nullptr) break;
    if (!library) {
        logError("Audio: can't load SDL2_mixer (%s): no sound", SDL_GetError());
        return false;
    }
    // Kept loaded until the program ends: chunks and channels may outlive any one device.
    const bool all =
        find(library, "Mix_Init", mixer.init) && find(library, "Mix_Quit", mixer.quit) &&
        find(library, "Mix_OpenAudio", mixer.openAudio) &&
        find(library, "Mix_CloseAudio", mixer.closeAudio) &&
        find(library, "Mix_QuerySpec", mixer.querySpec) &&
        find(library, "Mix_AllocateChannels", mixer.allocateChannels) &&
        find(library, "Mix_LoadWAV_RW", mixer.loadWavRw) &&
        find(library, "Mix_QuickLoad_RAW", mixer.quickLoadRaw) &&
        find(library, "Mix_FreeChunk", mixer.freeChunk) &&
        find(library, "Mix_PlayChannelTimed", mixer.playChannelTimed) &&
        find(library, "Mix_HaltChannel", mixer.haltChannel) && find(library, "Mix_Playing", mixer.playing) &&
        find(library, "Mix_Volume", mixer.volume) && find(library, "Mix_SetPanning", mixer.setPanning) &&
        find(library, "Mix_LoadMUS", mixer.loadMusic) && find(library, "Mix_FreeMusic", mixer.freeMusic) &&
        find(library, "Mix_PlayMusic", mixer.playMusic) && find(library, "Mix_HaltMusic", mixer.haltMusic) &&
        find(library, "Mix_VolumeMusic", mixer.volumeMusic) &&
        find(library, "Mix_PauseMusic", mixer.pauseMusic) &&
        find(library, "Mix_ResumeMusic", mixer.resumeMusic) && find(library, "Mix_PlayingMusic", mixer.playingMusic) &&
        find(library, "Mix_PausedMusic", mixer.pausedMusic) &&
        find(library, "Mix_SetPostMix", mixer.setPostMix);
    if (!all) {
        logError("Audio: SDL2_mixer lacks a function the game needs (%s): no sound", SDL_GetError());
        // The error text is read before this call, which could replace it. Unloading makes the
        // addresses already found invalid, so the table goes back to nulls.
        SDL_UnloadObject(library);
        mixer = MixerLibrary();
    }
    return all;
}

}  // namespace

const MixerLibrary* MixerLibrary::get() {
    static MixerLibrary mixer;
    // A local static is initialised once, even if several threads arrive together, so a failed
    // load is remembered and later calls return null without trying again. The table is declared
    // first because load writes into it.
    static const bool loaded = load(mixer);
    return loaded ? &mixer : nullptr;
}

}  // namespace eng
