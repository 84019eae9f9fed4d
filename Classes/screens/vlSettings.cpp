// vlSettings.cpp — the settings dialog's settings and links.
#include "screens/vlSettings.h"

#include <algorithm>  // find, sort
#include <cmath>      // abs
#include <vector>

#include "bridge/openURL.h"
#include "bridge/vlMarcketing.h"
#include "eng/Audio.h"
#include "eng/Device.h"
#include "eng/Label.h"
#include "screens/vlSoundSwitch.h"
#include "services/vlLocalize.h"
#include "services/vlSaves.h"
#include "services/vlStudioLinks.h"
#include "services/vlUtils.h"
#include "ui/vlButtonInterface.h"
#include "ui/vlViewController.h"

namespace {
// Shows the player's settings and changes them one press at a time. The saves hold the state and
// the dialog keeps no copy: a handler writes the new value there, hands it to the sound player or
// the localizer where one is concerned, and has the labels written again from the saves. Where the
// device cannot vibrate, that row is hidden and the rows above it are spread over the gap. The
// link buttons report the press and then open a page or the list of other games.
std::string L(const std::string& key) { return vlLocalize::instance().getStr(key); }
std::string onOff(bool on) { return L(on ? "optOn" : "optOff"); }
std::string percent(int value) { return toString(value) + " %"; }
}  // namespace

vlSettings* vlSettings::create() {
    eng::Dictionary* dict = vlView::descriptionFromFile("settingsUI.plist");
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
    registerButtonSelector("musicSwitch", &vlSettings::musicSwitched);
    registerButtonSelector("soundSwitch", &vlSettings::soundSwitched);
    registerButtonSelector("musicVolumeDown", &vlSettings::musicVolumeDown);
    registerButtonSelector("musicVolumeUp", &vlSettings::musicVolumeUp);
    registerButtonSelector("soundVolumeDown", &vlSettings::soundVolumeDown);
    registerButtonSelector("soundVolumeUp", &vlSettings::soundVolumeUp);
    registerButtonSelector("languageNext", &vlSettings::languageNext);
    registerButtonSelector("aimSwitch", &vlSettings::aimSwitched);
    registerButtonSelector("flashesSwitch", &vlSettings::flashesSwitched);
    registerButtonSelector("vibrationSwitch", &vlSettings::vibrationSwitched);
    // The buzz's switch only where there is something to buzz.
    if (!eng::canVibrate()) {
        // The cast gives null both for a missing tag and for a node that is no button, so a
        // description without this row passes through.
        if (auto* button = dynamic_cast<vlButtonInterface*>(getNodeForTag("vibrationBtn"))) button->hide();
        if (eng::Node* caption = getNodeForTag("vibrationCaption")) caption->setVisible(false);
        closeTheHiddenRow();
    }
    bindKey(eng::Key::Escape, "closeBtn");
    showValues();
    return true;
}

// Spreads the remaining rows over the band between the music row and the hidden one. With children
// at heights 300, 250, 200, 150 and a hidden row at 100, four rows remain, the pitch is (100 -
// 300) / 3, about -66.7, and they end at 300, 233.3, 166.7 and 100. Only direct children of the
// shared parent move, and the hidden nodes stay at their own height.
void vlSettings::closeTheHiddenRow() {
    eng::Node* first = getNodeForTag("musicCaption");
    eng::Node* hidden = getNodeForTag("vibrationCaption");
    if (!first || !hidden || first->getParent() != hidden->getParent()) return;
    const float top = first->getPosition().y;
    const float bottom = hidden->getPosition().y;
    // The rows are the heights the panel's children stand at from the first row down to the
    // hidden one; each keeps its order and the rest spread evenly over the same band, so the
    // gap the hidden row leaves is shared out and "Follow us" below stays where it was.
    std::vector<float> rows;
    // The product is zero or negative exactly between the two ends, whichever is larger, so the
    // test works with y growing up or down.
    auto inBand = [&](float y) { return (y - top) * (y - bottom) <= 0.0f; };
    for (eng::Node* child : first->getParent()->getChildren()) {
        const float y = child->getPosition().y;
        // Heights are compared exactly: nodes count as one row only when their y is identical, so
        // a caption and its button must share the same value to move together.
        if (inBand(y) && y != bottom && std::find(rows.begin(), rows.end(), y) == rows.end()) rows.push_back(y);
    }
    // One row would make the divisor of the pitch zero.
    if (rows.size() < 2) return;
    // Sorting by distance from the top puts the music row at index 0 in either direction of y, so
    // it keeps its place.
    std::sort(rows.begin(), rows.end(), [&](float a, float b) { return std::abs(a - top) < std::abs(b - top); });
    const float pitch = (bottom - top) / static_cast<float>(rows.size() - 1);
    // Each child is visited once and its height read before it moves, so a node landing on another
    // row's old height is not moved twice.
    for (eng::Node* child : first->getParent()->getChildren()) {
        const eng::Vec2 at = child->getPosition();
        const auto row = std::find(rows.begin(), rows.end(), at.y);
        if (row == rows.end()) continue;
        child->setPosition(at.x, top + pitch * static_cast<float>(row - rows.begin()));
    }
}

bool vlSettings::touchBegan(const eng::Vec2& point, int id) {
    vlView::touchBegan(point, id);
    return true;
}

void vlSettings::viewWillAppear() { vlMarcketing::instance()->logViewShowed("settings"); }

void vlSettings::localeChanged() {
    vlView::localeChanged();
    // The values are written by code from translated words, so they have to be fetched again in
    // the new language.
    showValues();
}

// A tag that is missing or belongs to no label is passed over, so a description may leave out any
// value.
void vlSettings::setValue(const std::string& tag, const std::string& text) {
    if (auto* label = dynamic_cast<eng::Label*>(getNodeForTag(tag))) label->setString(text);
}

void vlSettings::showValues() {
    setValue("musicValue", onOff(vlSaves::getMusicOn()));
    setValue("soundValue", onOff(vlSaves::getSoundOn()));
    setValue("musicVolumeValue", percent(vlSaves::getMusicVolume()));
    setValue("soundVolumeValue", percent(vlSaves::getSoundVolume()));
    const std::string language = vlSaves::getLanguage();
    // An empty saved code means the device's language and has its own caption instead of a
    // language name.
    setValue("languageValue",
             language.empty() ? L("optDevice") : vlLocalize::instance().languageName(language));
    setValue("aimValue", L(vlSaves::getDirectAim() ? "optAimDirect" : "optAimClassic"));
    setValue("flashesValue", onOff(vlSaves::getFewerFlashes()));
    setValue("vibrationValue", onOff(vlSaves::getVibrationOn()));
}

void vlSettings::closeBtnSelector(vlButtonInterface*) {
    // Nothing to commit here: each handler has already saved its change.
    if (viewController) viewController->pullView(this);
}

// --- settings -----------------------------------------------------------------------------

void vlSettings::musicSwitched(vlButtonInterface*) {
    vlSaves::setMusicOn(!vlSaves::getMusicOn());
    // Read after the save, so the player gets the volume that goes with the new state of the
    // switch. The percentage on the label comes from getMusicVolume() instead.
    eng::Audio::instance().setMusicVolume(vlSaves::musicVolume());
    showValues();
}

void vlSettings::soundSwitched(vlButtonInterface*) {
    // There is no sound button picture to update here, hence null; the row's text is renewed by
    // showValues().
    vlSoundSwitch::flip(nullptr);
    showValues();
}

void vlSettings::changeMusicVolume(int by) {
    vlSaves::setMusicVolume(vlSaves::getMusicVolume() + by);
    // Both the player and the label take what the saves return after the write, not the sum
    // computed above.
    eng::Audio::instance().setMusicVolume(vlSaves::musicVolume());
    showValues();
}

void vlSettings::changeSoundVolume(int by) {
    vlSaves::setSoundVolume(vlSaves::getSoundVolume() + by);
    eng::Audio::instance().setEffectsVolume(vlSaves::effectsVolume());
    showValues();
}

void vlSettings::musicVolumeDown(vlButtonInterface*) { changeMusicVolume(-kVolumeStep); }
void vlSettings::musicVolumeUp(vlButtonInterface*) { changeMusicVolume(kVolumeStep); }
void vlSettings::soundVolumeDown(vlButtonInterface*) { changeSoundVolume(-kVolumeStep); }
void vlSettings::soundVolumeUp(vlButtonInterface*) { changeSoundVolume(kVolumeStep); }

// Steps through the device's language and the shipped ones in a ring. With codes "en" and "ru",
// presses go from empty to "en", to "ru" and back to empty. A saved code that is no longer in the
// list also leads to empty, since next is then left unset.
void vlSettings::languageNext(vlButtonInterface*) {
    const std::vector<std::string>& codes = vlLocalize::instance().getLanguages();
    const std::string chosen = vlSaves::getLanguage();
    // The device's (empty) comes first, then the shipped ones in order, then round again.
    auto at = std::find(codes.begin(), codes.end(), chosen);
    std::string next;
    if (chosen.empty())
        next = codes.empty() ? "" : codes.front();
    else if (at != codes.end() && at + 1 != codes.end())
        next = *(at + 1);
    // Saved before the screens are told, because showValues() reads the language's name from the
    // saves.
    vlSaves::setLanguage(next);
    vlLocalize::instance().useLanguage(next);
    // Going through the controller lets the change reach beyond this dialog; without one the
    // dialog renews itself. localeChanged() already ends in showValues(), so no separate call is
    // made.
    if (viewController)
        viewController->localeChanged();
    else
        localeChanged();
}

void vlSettings::aimSwitched(vlButtonInterface*) {
    // Only saved: nothing here passes the choice to a running battle. The same holds for the
    // vibration and flashes switches.
    vlSaves::setDirectAim(!vlSaves::getDirectAim());
    showValues();
}

void vlSettings::vibrationSwitched(vlButtonInterface*) {
    vlSaves::setVibrationOn(!vlSaves::getVibrationOn());
    showValues();
}

void vlSettings::flashesSwitched(vlButtonInterface*) {
    // The setting is stored as fewer flashes, so "on" in this row means the effect is reduced.
    vlSaves::setFewerFlashes(!vlSaves::getFewerFlashes());
    showValues();
}

// --- links --------------------------------------------------------------------------------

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
    // The list is opened by the marketing bridge itself, so no address is needed here as it is for
    // the three pages above.
    vlMarcketing::instance()->showMoreGames();
}
