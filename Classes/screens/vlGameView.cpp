// vlGameView.cpp — the HUD: points and pause.
#include "screens/vlGameView.h"

#include "battle/vlGameSceneBly.h"
#include "bridge/vlMarcketing.h"
#include "eng/Log.h"
#include "screens/vlPauseView.h"
#include "screens/vlTaggedNode.h"
#include "services/vlUtils.h"
#include "ui/vlViewController.h"

namespace {
constexpr const char* kScreen = "vlGameView";
}  // namespace

vlGameView* vlGameView::create() {
    eng::Dictionary* dict = vlView::descriptionFromFile("gameUI.plist");
    if (!dict) return nullptr;
    return eng::initAndAutorelease(new vlGameView(),
                                   [&](vlGameView* hud) { return hud->init(dict->values()); });
}

bool vlGameView::init(const eng::ValueDict& dict) {
    // Before building: the HUD is pulled at the end of a battle, and whatever it covered
    // must not flash up before the next screen comes in.
    dontShowBelowOnRemove = true;
    if (!vlView::init(dict)) return false;
    registerButtonSelector("pause", &vlGameView::pauseBtnSelector);
    bindKey(eng::Key::Escape, "pauseBtn");
    scoresLabel = taggedNode<eng::Label>(*this, "scores", kScreen);
    return true;
}

void vlGameView::viewWillAppear() { vlMarcketing::instance()->logViewShowed("game"); }

bool vlGameView::touchBegan(const eng::Vec2& point, int id) { return vlView::touchBegan(point, id); }

void vlGameView::setScores(int n) {
    if (scoresLabel) scoresLabel->setString(toString(n));
}

void vlGameView::pauseBtnSelector(vlButtonInterface*) { pauseBattle(); }

void vlGameView::pauseBattle() {
    // The battle's controller is the HUD's too, even before the HUD is in (the window may
    // lose the focus in the frame a battle starts).
    vlViewController* controller = viewController ? viewController
                                   : gameScene    ? gameScene->getViewController()
                                                  : nullptr;
    if (!gameScene || !controller) {
        eng::log("%s: no battle to pause", kScreen);
        return;
    }
    if (gameScene->paused) return;
    vlPauseView* dialog = vlPauseView::create();
    if (!dialog) {
        eng::log("%s: the pause dialog cannot be built", kScreen);
        return;
    }
    gameScene->pause(true);
    dialog->setGameScene(gameScene);
    controller->pushView(dialog);
}
