// vlBattleState.cpp — finding the battle from one of its objects.
#include "battle/vlBattleState.h"

#include "framework/vlGameObject.h"
#include "framework/vlGameScene.h"
#include "services/vlKnownCast.h"

vlBattleState* vlBattleState::of(const vlGameObject* object) {
    if (!object) return nullptr;
    // The battle scene is a game scene that also implements this interface: a cross-cast,
    // asked for by aircraft and bombs in every frame.
    return vlKnownCast<vlBattleState>::from(object->getGameScene());
}
