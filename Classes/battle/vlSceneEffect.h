// vlSceneEffect.h — a one-off particle effect in the battle scene.
//
// Explosions, smoke and debris are drawn by the scene itself, not by the object that caused
// them, so they stay where they burst when that object moves on or goes. Each removes itself
// once it has played.
// Depends on eng/ParticleSystem.h, framework/vlGameScene.h in the .cpp.
#pragma once

#include <string>

#include "eng/Types.h"  // Vec2

namespace eng {
class ParticleSystem;
}
class vlGameScene;

/// The effect `plistName` at `at` (scene coordinates), added to `scene` at drawing order `z`,
/// removed when finished. Null (nothing added) without a scene or when the effect is missing.
eng::ParticleSystem* addEffectToScene(vlGameScene* scene, const std::string& plistName, eng::Vec2 at, int z);
