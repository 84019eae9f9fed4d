// vlPauseView.cpp — the pause dialog's buttons.
#include "screens/vlPauseView.h"

#include "battle/vlGameSceneBly.h"
#include "bridge/vlMarcketing.h"
#include "eng/Log.h"
#include "screens/vlMainMenuView.h"
#include "screens/vlSoundSwitch.h"
#include "screens/vlTaggedNode.h"
#include "ui/vlScaleButton.h"
#include "ui/vlViewController.h"

namespace {
// Offers resume, restart, menu and sound over a frozen battle. create() reads the description,
// init() ties its signals and two keys to the handlers, and these reach the battle through
// gameScene, which is handed over separately after create(). Without a battle the handlers still
// ask for the dialog to be taken away, and log what could not be done.
constexpr const char* kScreen = "vlPauseView";
}  // namespace

vlPauseView* vlPauseView::create() {
    eng::Dictionary* dict = vlView::descriptionFromFile("pauseUI.plist");
    if (!dict) return nullptr;
    return eng::initAndAutorelease(new vlPauseView(),
                                   [&](vlPauseView* dialog) { return dialog->init(dict->values()); });
}

bool vlPauseView::init(const eng::ValueDict& dict) {
    if (!vlView::init(dict)) return false;
    registerButtonSelector("menu", &vlPauseView::menuBtnSelector);
    registerButtonSelector("restart", &vlPauseView::restartBtnSelector);
    registerButtonSelector("close", &vlPauseView::playBtnSelector);
    registerButtonSelector("sound", &vlPauseView::soundBtnSelector);
    // Keys are bound to the tags of buttons, not to signal names: "soundBtn" is the tag looked up
    // below, while the signal is "sound".
    bindKey(eng::Key::Escape, "closeBtn");
    bindKey(eng::Key::M, "soundBtn");
    soundButton = taggedNode<vlScaleButton>(*this, "soundBtn", kScreen);
    vlSoundSwitch::show(soundButton);
    return true;
}

void vlPauseView::viewWillAppear() { vlMarcketing::instance()->logViewShowed("pause"); }

bool vlPauseView::touchBegan(const eng::Vec2& point, int id) {
    vlView::touchBegan(point, id);
    return true;
}

vlGameSceneBly* vlPauseView::battle(const char* action) const {
    if (!gameScene) eng::log("%s: no battle to %s", kScreen, action);
    return gameScene;
}

void vlPauseView::close() {
    if (viewController) viewController->pullView(this);
}

void vlPauseView::playBtnSelector(vlButtonInterface*) {
    close();
    if (vlGameSceneBly* scene = battle("resume")) scene->pause(false);
}

void vlPauseView::restartBtnSelector(vlButtonInterface*) {
    if (vlGameSceneBly* scene = battle("restart")) {
        scene->pause(false);
        scene->reset();
        scene->start();
    }
    close();
}

void vlPauseView::menuBtnSelector(vlButtonInterface*) {
    vlGameSceneBly* scene = battle("leave");
    // Read before the reset: the result shown is the battle's own, while the reset saves it.
    const int score = scene ? scene->getScore() : 0;
    if (scene) {
        scene->pause(false);
        scene->reset();
    }
    close();
    vlMainMenuView* menu = vlMainMenuView::create();
    // Checked after the reset and the close, so failing here does not bring the old battle back.
    if (!menu || !viewController) {
        eng::log("%s: the main menu cannot be shown", kScreen);
        return;
    }
    // With no battle the menu opens without a result, since score is then only a filler 0. The
    // call comes before pushView because the menu expects its result before it is shown.
    if (scene) menu->setCurrentScore(score);
    viewController->pushView(menu);
}

void vlPauseView::soundBtnSelector(vlButtonInterface*) { vlSoundSwitch::flip(soundButton); }
