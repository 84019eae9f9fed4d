// vlBattleViewController.cpp — the battle scene pushed at the bottom of the stack.
#include "app/vlBattleViewController.h"

#include "battle/vlGameSceneBly.h"
#include "eng/Ref.h"

vlBattleViewController* vlBattleViewController::create() {
    return eng::initAndAutorelease(new vlBattleViewController());
}

bool vlBattleViewController::init() {
    if (!vlViewController::init()) return false;
    gameScene = vlGameSceneBly::create();
    if (!gameScene) return false;
    pushView(gameScene);
    return true;
}
