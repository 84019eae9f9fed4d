// EngineConfig.h — the game's identity and the engine's defaults, in one place.
//
// The engine knows no game: what the game is called, where its saves go, which font stands
// in for a missing one, which effect id means "no effect" and what size the game is laid out
// for come from one EngineConfig that the host fills at start-up, before anything else runs.
// The initial values are the engine's own defaults, used by whatever never sets one (tests
// of the engine alone).
#pragma once

#include <string>
#include <vector>

#include "eng/Types.h"

namespace eng {

/// What the host tells the engine about the game.
struct EngineConfig {
    /// Folder of the saves inside the user's data folder ($XDG_DATA_HOME/<this>).
    std::string saveFolderName = "eng-game";
    /// Title of the window.
    std::string windowTitle = "eng";
    /// Font (found through the search paths) that stands in for a missing or damaged one;
    /// empty = none, the system's font is tried next.
    std::string fallbackFont;
    /// An effect id the audio never hands out, so the game may use it for "no effect"
    /// (0 is never handed out either).
    unsigned noEffectId = 0;
    /// The screen the game is laid out for, in points: a window's width in points when
    /// nothing else sets it, the aspect of a window whose size is not given, and the size of
    /// a headless window.
    Size defaultPoints{768, 1024};
    /// Image files (paths under the content root) the first frame shows: a host that opens a
    /// window has them decoded ahead while it makes the window (TextureCache::decodeAhead).
    std::vector<std::string> firstFrameImages;
};

/// The configuration in force.
const EngineConfig& engineConfig();
/// Replaces the configuration (the host does this first; tests may set their own).
void setEngineConfig(const EngineConfig& config);

}  // namespace eng
