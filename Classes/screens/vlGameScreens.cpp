// vlGameScreens.cpp — the HUD, tutorial and result menu for the battle.
#include "screens/vlGameScreens.h"

#include "screens/vlGameView.h"
#include "screens/vlMainMenuView.h"
#include "screens/vlTutorial.h"

vlGameScreens& vlGameScreens::instance() {
    // Built on the first call and kept until exit, so the pointer the controller installs stays
    // valid.
    static vlGameScreens screens;
    return screens;
}

vlBattleHud* vlGameScreens::createHud(vlGameSceneBly* battle) {
    vlGameView* hud = vlGameView::create();
    // Set before the push: until then pauseBattle finds its controller through the battle.
    if (hud) hud->setGameScene(battle);
    return hud;
}

vlView* vlGameScreens::createTutorial() { return vlTutorial::create(); }

vlView* vlGameScreens::createResultMenu(int score) {
    vlMainMenuView* menu = vlMainMenuView::create();
    // Also saves and reports a score that beats the record.
    if (menu) menu->setCurrentScore(score);
    return menu;
}
