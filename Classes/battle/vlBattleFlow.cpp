// vlBattleFlow.cpp — starting, resetting and losing a battle, and its score.
#include "battle/vlBattleFlow.h"

#include <algorithm>  // min
#include <cmath>      // log
#include <vector>

#include "battle/vlBattleDemonstration.h"
#include "battle/vlBattleEvent.h"
#include "battle/vlBattleGround.h"
#include "battle/vlBattleHud.h"
#include "battle/vlBattleScreens.h"
#include "battle/vlBattleSearchlight.h"
#include "battle/vlBonusSlot.h"
#include "battle/vlBullet.h"
#include "battle/vlFlying.h"
#include "battle/vlGameSceneBly.h"
#include "battle/vlSpawnSchedule.h"
#include "eng/Log.h"
#include "framework/vlEventManager.h"
#include "services/vlKnownCast.h"
#include "services/vlSaves.h"
#include "services/vlUtils.h"
#include "ui/vlViewController.h"

void vlBattleFlow::start() {
    demonstration.forget();  // a fighter still in the air is fought like any other
    running = true;
    score = 0;
    schedule.start();
    // A HUD still up (start without a reset) would otherwise stay on screen for good.
    pullHud();
    vlBattleHud* hud = vlBattleScreens::current().createHud(&battle);
    if (pushOnController(hud)) gameView = hud;
    searchlight.refreshGunLevel();
}

void vlBattleFlow::showTutorial() {
    if (vlSaves::getCountSession() > 9) return;
    vlView* overlay = vlBattleScreens::current().createTutorial();
    // Only an overlay on screen can be dismissed: one that was not shown must not hold the
    // battle back from spawning.
    if (pushOnController(overlay)) tutorial = overlay;
}

void vlBattleFlow::closeTutorial() {
    tutorial = nullptr;
    demonstration.forget();  // as at every battle start
    schedule.start();
}

void vlBattleFlow::reset() {
    const bool wasRunning = running;
    running = false;
    vlEventManager::instance()->sendEvent(EventBattleReset);

    // The objects added this frame (a bomb just dropped) are as much in the battle as the
    // others. The reset may run inside the scene's step: skip the holes of deleted objects.
    std::vector<vlGameObject*> all = battle.getObjects();
    all.insert(all.end(), battle.getPendingObjects().begin(), battle.getPendingObjects().end());
    for (vlGameObject* object : all) {
        if (!object || object->getTypeId() != vlFlying::typeId()) continue;
        auto* flying = vlKnownCast<vlFlying>::from(object);
        if (!flying) continue;
        if (flying->getFlyingType() == FlyingBullet) {
            if (auto* bomb = dynamic_cast<vlBullet*>(flying)) bomb->destroyBullet();
        }
        flying->setDamageable(false);
    }

    // The points of a battle are saved once, by the reset that ends it.
    if (wasRunning) vlSaves::addScore(score);

    // Forgotten once pulled: the controller destroys the HUD, a later reset must not reach it.
    pullHud();
    // The tutorial belongs to the battle that showed it (a battle left from the pause dialog
    // before the overlay was touched): left up, it would hold the next battle back unseen.
    vlViewController* controller = battle.getViewController();
    if (tutorial && controller) {
        // Taken away under what comes next (the menu, a new HUD), which is not shown again for it.
        tutorial->dontShowBelowOnRemove = true;
        controller->pullView(tutorial);
    }
    tutorial = nullptr;

    bonusSlot.end(true);
    ground.prepareToGame();
}

void vlBattleFlow::lose() {
    // Only a battle can be lost, and only once: the reset below ends it.
    if (!running) return;
    vlBattleScreens& screens = vlBattleScreens::current();
    // The points and the record the results screen saves are one transaction: killed in
    // between, the game must not keep the points and lose the record.
    vlSaves::saveTogether([&] {
        battle.reset();
        pushOnController(screens.createResultMenu(score));
    });
    screens.logEvent("GamePlay", "GameEnd", "score" + toString(score), score);
}

void vlBattleFlow::endForQuit() {
    if (!running) return;
    // The battle ends as the pause dialog's menu ends it: its points are saved, once.
    battle.reset();
    eng::log("vlGameSceneBly: the game was closed during a battle; its score of %d was credited", score);
}

void vlBattleFlow::creditPoints(int points) {
    score += points;
    if (gameView) gameView->setScores(score);
}

int vlBattleFlow::pace() const {
    // The score keeps its value after a battle for the result screen; the demonstration
    // under that screen runs at the speed of a battle that has scored nothing.
    return running ? score : 0;
}

float vlBattleFlow::getTimeCoef() const {
    // Asked for every flying object in every frame: the logarithm only when the score moved.
    const int s = pace();
    if (s != timeCoefScore) {
        timeCoef = 1 + std::min(0.6f * std::log(1 + static_cast<float>(s) / 100), 1.0f);
        timeCoefScore = s;
    }
    return timeCoef;
}

bool vlBattleFlow::pushOnController(vlView* view) {
    vlViewController* controller = battle.getViewController();
    if (!view || !controller) return false;
    controller->pushView(view);
    return true;
}

void vlBattleFlow::pullHud() {
    vlViewController* controller = battle.getViewController();
    if (gameView && controller) controller->pullView(gameView);
    gameView = nullptr;
}
