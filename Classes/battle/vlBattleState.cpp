// vlBattleState.cpp — finding the battle from one of its objects.
#include "battle/vlBattleState.h"

#include "framework/vlGameObject.h"
#include "framework/vlGameScene.h"

vlBattleState* vlBattleState::of(const vlGameObject* object) {
    if (!object) return nullptr;
    // The battle scene is a game scene that also implements this interface: a cross-cast.
    return dynamic_cast<vlBattleState*>(object->getGameScene());
}
