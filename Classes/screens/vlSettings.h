// vlSettings.h — the settings dialog: music, sound and their volumes, the language, the aim,
// fewer flashes and, where the device can buzz, the buzz; and the links to the studio's pages
// on VK, Twitter and Facebook and to more games by the studio.
//
// Built from "settingsUI.plist" and pushed by the main menu; "close" takes it away. Every
// setting is saved the moment it changes and applied at once: the volumes to the audio, a new
// language to every screen of the stack. Each setting's button shows its value on itself.
// Each link is reported to analytics before the page is asked for, so the report is made even
// when the page cannot be opened. The dialog takes every touch; Esc closes it. Depends on
// ui/vlView.h, the bridge (analytics, pages) and the services (saves, texts).
#pragma once

#include <string>

#include "ui/vlView.h"

class vlButtonInterface;

/// The settings dialog.
class vlSettings : public vlView {
public:
    /// The dialog built from "settingsUI.plist", autoreleased; null when it cannot be built.
    static vlSettings* create();

    /// Volumes change by this many percent a press.
    static constexpr int kVolumeStep = 10;

    using vlView::init;
    /// The view, its signals, the values shown, Esc for "close".
    bool init(const eng::ValueDict& dict) override;
    /// The buttons get the touch; the answer is always true, so nothing behind reacts.
    bool touchBegan(const eng::Vec2& point, int id) override;
    /// Logs the view to analytics ("settings").
    void viewWillAppear() override;
    /// The captions and the values in the new language.
    void localeChanged() override;

    /// Takes the dialog away.
    void closeBtnSelector(vlButtonInterface* button);
    /// The studio's page on VK, Twitter, Facebook.
    void vkBtnClickSelector(vlButtonInterface* button);
    void twBtnClickSelector(vlButtonInterface* button);
    void fbBtnClickSelector(vlButtonInterface* button);
    /// The studio's other games.
    void moreClicked(vlButtonInterface* button);

    /// Music on or off.
    void musicSwitched(vlButtonInterface* button);
    /// Sound effects on or off (the switch of the menu's and the pause dialog's sound button).
    void soundSwitched(vlButtonInterface* button);
    /// The music's and the effects' volume a step down or up, within 0..100 %.
    void musicVolumeDown(vlButtonInterface* button);
    void musicVolumeUp(vlButtonInterface* button);
    void soundVolumeDown(vlButtonInterface* button);
    void soundVolumeUp(vlButtonInterface* button);
    /// The next language: the device's, then each the game ships, then the device's again.
    void languageNext(vlButtonInterface* button);
    /// Drag aim or direct aim.
    void aimSwitched(vlButtonInterface* button);
    /// Fewer flashes on or off.
    void flashesSwitched(vlButtonInterface* button);
    /// The buzz when a floor falls on or off (shown only where the device can buzz).
    void vibrationSwitched(vlButtonInterface* button);

    /// Shows every setting's value on its button.
    void showValues();

protected:
    vlSettings() = default;

private:
    /// With the buzz's row hidden, spreads the other rows over the band they and it filled.
    void closeTheHiddenRow();
    void setValue(const std::string& tag, const std::string& text);
    /// Saves the volume `by` percent higher (within 0..100), applies and shows it.
    void changeMusicVolume(int by);
    void changeSoundVolume(int by);
};
