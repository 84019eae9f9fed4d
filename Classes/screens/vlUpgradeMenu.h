// vlUpgradeMenu.h — the upgrade dialog: spends the saved scores on house, gun and support
// levels.
//
// Built from "upgradeUI.plist". Every value it shows is read from the saved settings when it
// is built, when it is shown and after each purchase; a purchase is written through at once,
// reported to analytics and sent on the event bus, so the battle below changes at once. A
// kind at its highest level keeps its button visible but inert. The dialog takes every
// touch; Esc closes it. Depends on ui/vlView.h, services (saves, texts), framework (event
// bus), vlPrices.h.
#pragma once

#include "eng/Label.h"
#include "ui/vlView.h"

class vlButtonInterface;

/// The upgrade dialog.
class vlUpgradeMenu : public vlView {
public:
    /// The dialog built from "upgradeUI.plist", autoreleased; null when it cannot be built.
    static vlUpgradeMenu* create();

    using vlView::init;
    /// The view, its four signals, Esc for "close", its tagged labels and buttons, then
    /// updateLabels().
    bool init(const eng::ValueDict& dict) override;
    /// Logs the view to analytics ("upgrades") and refreshes every label.
    void viewWillAppear() override;
    /// The labels of the description, then the points and levels in the new language.
    void localeChanged() override;
    /// The buttons get the touch; the answer is always true, so nothing behind reacts.
    bool touchBegan(const eng::Vec2& point, int id) override;

    /// Buys the next house, gun or support level when the scores pay for it.
    void upgradeHouse(vlButtonInterface* button);
    void upgradeGun(vlButtonInterface* button);
    void upgradeBonus(vlButtonInterface* button);
    /// Takes the dialog away.
    void closeClicked(vlButtonInterface* button);
    /// Scores, levels and prices from the saved values; a kind at its maximum shows the
    /// "max" text and no price and its button takes no touches; a price the scores do not
    /// cover is red.
    void updateLabels();

    // Nodes of the description, found by tag; not owned. Null when the description lacks one.
    eng::Label* scoresLabel = nullptr;
    eng::Label* gunLevelLabel = nullptr;
    eng::Label* houseLevelLabel = nullptr;
    eng::Label* bonusLevelLabel = nullptr;
    eng::Label* gunCostLabel = nullptr;
    eng::Label* houseCostLabel = nullptr;
    eng::Label* bonusCostLabel = nullptr;
    vlButtonInterface* gunLevelButton = nullptr;
    vlButtonInterface* houseLevelButton = nullptr;
    vlButtonInterface* bonusLevelButton = nullptr;

protected:
    vlUpgradeMenu() = default;

private:
    /// One kind of upgrade: its saved level, prices, nodes and what a purchase reports.
    struct Kind;
    static const Kind kHouse, kGun, kSupport;

    /// The saved level of `kind` within 0 and its maximum.
    static int levelOf(const Kind& kind);
    /// Buys the next level of `kind` if it is not at its maximum and the scores pay for it.
    void buy(const Kind& kind);
    /// Price, level text and button of one kind, for `scores` to spend.
    void updateKind(const Kind& kind, int scores);
};
