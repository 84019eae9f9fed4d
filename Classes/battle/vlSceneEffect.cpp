// vlSceneEffect.cpp — making and placing a self-removing effect.
#include "battle/vlSceneEffect.h"

#include "eng/ParticleSystem.h"
#include "framework/vlGameScene.h"

// Builds a particle effect, places it and hands it to the scene as a child. The scene is checked
// first, so nothing is created without one.
eng::ParticleSystem* addEffectToScene(vlGameScene* scene, const std::string& plistName, eng::Vec2 at, int z) {
    if (!scene) return nullptr;
    eng::ParticleSystem* effect = eng::ParticleSystem::create(plistName);
    if (!effect) return nullptr;
    effect->setPosition(at);
    effect->setAutoRemoveOnFinish(true);
    scene->addChild(effect, z);
    return effect;
}
