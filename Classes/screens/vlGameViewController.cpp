// vlGameViewController.cpp — the battle under the menu, and the pause on focus loss.
#include "screens/vlGameViewController.h"

#include "battle/vlBattleScreens.h"
#include "battle/vlGameSceneBly.h"
#include "eng/Audio.h"
#include "eng/Log.h"
#include "screens/vlGameScreens.h"
#include "screens/vlMainMenuView.h"
#include "services/vlSaves.h"

namespace {
constexpr const char* kScreen = "vlGameViewController";
constexpr const char* kMenuMusic = "music_menu.mp3";
constexpr const char* kBattleMusic = "music_battle.mp3";
}  // namespace

vlGameViewController* vlGameViewController::create() {
    return eng::initAndAutorelease(new vlGameViewController());
}

bool vlGameViewController::init() {
    if (!vlViewController::init()) return false;
    eng::Audio::instance().setMusicVolume(vlSaves::musicVolume());
    // Before the battle exists: it asks for its screens from its first start on.
    vlBattleScreens::install(&vlGameScreens::instance());
    gameScene = vlGameSceneBly::create();
    if (gameScene)
        pushView(gameScene);
    else
        eng::log("%s: the battle scene cannot be made", kScreen);
    if (vlMainMenuView* menu = vlMainMenuView::create())
        pushView(menu);
    else
        eng::log("%s: the main menu cannot be built", kScreen);
    return true;
}

void vlGameViewController::update(float dt) {
    vlViewController::update(dt);
    eng::Audio& audio = eng::Audio::instance();
    audio.playMusic(gameScene && gameScene->isRunning() ? kBattleMusic : kMenuMusic);
    audio.stepMusic(dt);
}

void vlGameViewController::focusChanged(bool focused) {
    if (focused || !pauseOnFocusLoss || !gameScene) return;
    if (!gameScene->isRunning() || gameScene->paused) return;
    // The HUD's own signal, whether the HUD is in sight or under the tutorial.
    if (vlView* hud = gameScene->getGameView()) hud->callButtonFunc(nullptr, "pause");
}
