// vlTutorial.cpp — the tutorial overlay and its dismissal.
#include "screens/vlTutorial.h"

#include "battle/vlBattleEvent.h"
#include "framework/vlEventManager.h"
#include "ui/vlViewController.h"

vlTutorial* vlTutorial::create() {
    eng::Dictionary* dict = vlView::descriptionFromFile("tutorialUI.plist");
    if (!dict) return nullptr;
    return eng::initAndAutorelease(new vlTutorial(),
                                   [&](vlTutorial* tutorial) { return tutorial->init(dict->values()); });
}

bool vlTutorial::touchBegan(const eng::Vec2& point, int id) {
    // The overlay stays on the stack until the controller's next step; a second finger in
    // the meantime must not close it again (the battle would rebuild its spawn schedule).
    if (needRemove) return true;
    vlView::touchBegan(point, id);
    dismiss();
    return true;
}

bool vlTutorial::keyPressed(eng::Key key) {
    if (key != eng::Key::Escape && key != eng::Key::Enter && key != eng::Key::Space) return false;
    if (!needRemove) dismiss();
    return true;
}

void vlTutorial::dismiss() {
    if (viewController)
        viewController->pullView(this);
    else
        needRemove = true;
    vlEventManager::instance()->sendEvent(EventTutorialClosed);
}
