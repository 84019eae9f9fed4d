// vlSettings.cpp — the settings dialog's links.
#include "screens/vlSettings.h"

#include "ui/DictionaryFromFile.h"
#include "ui/vlViewController.h"

vlSettings* vlSettings::create() {
    eng::Dictionary* dict = DictionaryFromFile("settingsUI.plist");
    if (!dict) return nullptr;
    return eng::initAndAutorelease(new vlSettings(),
                                   [&](vlSettings* settings) { return settings->init(dict->values()); });
}

bool vlSettings::init(const eng::ValueDict& dict) {
    if (!vlView::init(dict)) return false;
    registerButtonSelector("close", &vlSettings::closeBtnSelector);
    registerButtonSelector("vkClick", &vlSettings::vkBtnClickSelector);
    registerButtonSelector("twClick", &vlSettings::twBtnClickSelector);
    registerButtonSelector("fbClick", &vlSettings::fbBtnClickSelector);
    registerButtonSelector("moreClick", &vlSettings::moreClicked);
    return true;
}

bool vlSettings::touchBegan(const eng::Vec2& point, int id) {
    vlView::touchBegan(point, id);
    return true;
}

void vlSettings::viewWillAppear() {}

void vlSettings::closeBtnSelector(vlButtonInterface*) {
    if (viewController) viewController->pullView(this);
}

void vlSettings::vkBtnClickSelector(vlButtonInterface*) {}

void vlSettings::twBtnClickSelector(vlButtonInterface*) {}

void vlSettings::fbBtnClickSelector(vlButtonInterface*) {}

void vlSettings::moreClicked(vlButtonInterface*) {}
