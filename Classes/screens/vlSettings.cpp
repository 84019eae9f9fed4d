// vlSettings.cpp — the settings dialog's links.
#include "screens/vlSettings.h"

#include "bridge/openURL.h"
#include "bridge/vlMarcketing.h"
#include "bridge/vlStudioLinks.h"
#include "services/DictionaryFromFile.h"
#include "ui/vlViewController.h"

// Builds the settings dialog from its description and answers its buttons. init ties the five
// signals to handlers: three log an event and open a page, one logs and asks vlMarcketing for more
// games, and one pulls the dialog off its controller. The dialog keeps no state of its own.
vlSettings* vlSettings::create() {
    eng::Dictionary* dict = DictionaryFromFile("settingsUI.plist");
    if (!dict) return nullptr;
    return eng::initAndAutorelease(new vlSettings(),
                                   [&](vlSettings* settings) { return settings->init(dict->values()); });
}

bool vlSettings::init(const eng::ValueDict& dict) {
    // A failed base init ends here, before signals or keys are registered, and the false result
    // makes create() give null.
    if (!vlView::init(dict)) return false;
    registerButtonSelector("close", &vlSettings::closeBtnSelector);
    registerButtonSelector("vkClick", &vlSettings::vkBtnClickSelector);
    registerButtonSelector("twClick", &vlSettings::twBtnClickSelector);
    registerButtonSelector("fbClick", &vlSettings::fbBtnClickSelector);
    registerButtonSelector("moreClick", &vlSettings::moreClicked);
    bindKey(eng::Key::Escape, "closeBtn");
    return true;
}

bool vlSettings::touchBegan(const eng::Vec2& point, int id) {
    // The base passes the touch on to the buttons; its answer is dropped, so a touch beside them
    // is swallowed too.
    vlView::touchBegan(point, id);
    return true;
}

void vlSettings::viewWillAppear() { vlMarcketing::instance()->logViewShowed("settings"); }

void vlSettings::closeBtnSelector(vlButtonInterface*) {
    // Does nothing while no controller holds the dialog.
    if (viewController) viewController->pullView(this);
}

// Each link is reported before it is followed: the report stands even when the page cannot
// be opened.

void vlSettings::vkBtnClickSelector(vlButtonInterface*) {
    vlMarcketing::instance()->logEvent("Marcketing", "GoToVK");
    openURL(vlStudioLinks::vkPage);
}

void vlSettings::twBtnClickSelector(vlButtonInterface*) {
    vlMarcketing::instance()->logEvent("Marcketing", "GoToTW");
    openURL(vlStudioLinks::twPage);
}

void vlSettings::fbBtnClickSelector(vlButtonInterface*) {
    vlMarcketing::instance()->logEvent("Marcketing", "GoToFB");
    openURL(vlStudioLinks::fbPage);
}

void vlSettings::moreClicked(vlButtonInterface*) {
    vlMarcketing::instance()->logEvent("Marcketing", "showMoreGamesClicked");
    vlMarcketing::instance()->showMoreGames();
}
