// GameConfig.h — who the game is, as the engine is told at start-up.
//
// The one place that names the game to the engine: the folder of its saves, its window's
// title, the font that stands in for a missing one, the sound id the game means "none" by,
// the screen its pictures and descriptions are laid out for, and the atlases its first frame
// (the main menu over the battle) draws from. Each host (the desktop's, the
// web build's) installs it first thing; tools and tests that stand in for a host install the
// same one.
// Header-only: it is data. Depends on eng/EngineConfig.h.
#pragma once

#include "eng/EngineConfig.h"

namespace host {

/// The engine configuration of Searchlight.
inline eng::EngineConfig gameConfig() {
    eng::EngineConfig config;
    config.saveFolderName = "searchlight";
    config.windowTitle = "Searchlight";
    config.fallbackFont = "STENCIL.ttf";
    config.noEffectId = 100500;
    config.defaultPoints = eng::Size(768, 1024);  // descriptions are written for 768 points across
    config.firstFrameImages = {"Assets/atlas_backdrop.png", "Assets/atlas_battle.png",
                               "Assets/GUI/atlas_interface.png"};
    return config;
}

}  // namespace host
