// vlGameViewController.cpp — the battle under the menu, and the pause on focus loss.
#include "screens/vlGameViewController.h"

#include <algorithm>  // clamp

#include "battle/vlBattleHud.h"
#include "battle/vlBattleScreens.h"
#include "battle/vlGameSceneBly.h"
#include "eng/Audio.h"
#include "eng/FrameDriver.h"
#include "eng/InputEvent.h"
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
    // What the HUD's pause button does, whether the HUD is in sight or under the tutorial.
    if (vlBattleHud* hud = gameScene->getGameView()) hud->pauseBattle();
}

bool vlGameViewController::keyPressed(eng::Key key) {
    vlBattleHud* hud = gameScene ? gameScene->getGameView() : nullptr;
    if (!eng::isAimKey(key) || !hud || views.empty() || views.front() != hud || !gameScene->isRunning() ||
        gameScene->paused)
        return vlViewController::keyPressed(key);
    const eng::Size win = eng::FrameDriver::instance().getWinSize();
    const eng::Vec2 from = gameScene->searchlight().getAimPoint();
    eng::Vec2 by;
    if (key == eng::Key::Left) by.x = -kKeyStepX * win.width;
    if (key == eng::Key::Right) by.x = kKeyStepX * win.width;
    if (key == eng::Key::Up) by.y = kKeyStepY * win.height;
    if (key == eng::Key::Down) by.y = -kKeyStepY * win.height;
    const eng::Vec2 to(std::clamp(from.x + by.x, 0.0f, win.width),
                       std::clamp(from.y + by.y, 0.0f, win.height));
    // A finger there would press the HUD's button rather than aim.
    if (hud->hasButtonAt(from) || hud->hasButtonAt(to)) return true;
    // Down where the light aims, moved (the beam stretches by the vertical step), moved again
    // in place (the beam turns toward the new point), lifted.
    eng::FrameDriver& driver = eng::FrameDriver::instance();
    const eng::TouchPhase phases[] = {eng::TouchPhase::Began, eng::TouchPhase::Moved, eng::TouchPhase::Moved,
                                      eng::TouchPhase::Ended};
    for (size_t i = 0; i < 4; ++i)
        driver.deliver(eng::InputEvent::touch(phases[i], {eng::Touch(kKeyFinger, i == 0 ? from : to)}));
    return true;
}
