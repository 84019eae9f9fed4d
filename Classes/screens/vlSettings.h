// vlSettings.h — the settings dialog: links to the studio's pages on VK, Twitter and
// Facebook and to more games by the studio.
//
// Built from "settingsUI.plist" and pushed by the main menu; "close" takes it away. Each
// link is reported to analytics before the page is asked for, so the report is made even
// when the page cannot be opened. The dialog takes every touch; Esc closes it. Depends on
// ui/vlView.h and the bridge (analytics, pages).
#pragma once

#include "ui/vlView.h"

class vlButtonInterface;

/// The settings dialog.
class vlSettings : public vlView {
public:
    /// The dialog built from "settingsUI.plist", autoreleased; null when it cannot be built.
    static vlSettings* create();

    using vlView::init;
    /// The view, its five signals, Esc for "close".
    bool init(const eng::ValueDict& dict) override;
    /// The buttons get the touch; the answer is always true, so nothing behind reacts.
    bool touchBegan(const eng::Vec2& point, int id) override;
    /// Logs the view to analytics ("settings").
    void viewWillAppear() override;

    /// Takes the dialog away.
    void closeBtnSelector(vlButtonInterface* button);
    /// The studio's page on VK, Twitter, Facebook.
    void vkBtnClickSelector(vlButtonInterface* button);
    void twBtnClickSelector(vlButtonInterface* button);
    void fbBtnClickSelector(vlButtonInterface* button);
    /// The studio's other games.
    void moreClicked(vlButtonInterface* button);

protected:
    vlSettings() = default;
};
