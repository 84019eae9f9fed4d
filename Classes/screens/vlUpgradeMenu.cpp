// vlUpgradeMenu.cpp — the upgrade dialog's rows, prices and purchases.
#include "screens/vlUpgradeMenu.h"

#include <algorithm>

#include "battle/vlBattleEvent.h"
#include "bridge/vlMarcketing.h"
#include "framework/vlEventManager.h"
#include "screens/vlPrices.h"
#include "screens/vlTaggedNode.h"
#include "services/vlLocalize.h"
#include "services/vlSaves.h"
#include "services/vlUtils.h"
#include "ui/vlButtonInterface.h"
#include "ui/vlViewController.h"

// One row per upgrade lets init, updateKind and buy serve all three. The rows are static and
// shared by every dialog, so they hold pointers to members rather than nodes: `this->*kind.button`
// picks the button of the dialog at hand.
struct vlUpgradeMenu::Kind {
    int (*level)();
    void (*setLevel)(int);
    // Takes the level to be bought, not the one held: with level 2 saved, the callers pass 3.
    int (*cost)(int);
    int maxLevel;
    eng::Label* vlUpgradeMenu::*levelLabel;
    eng::Label* vlUpgradeMenu::*costLabel;
    vlButtonInterface* vlUpgradeMenu::*button;
    // The three tags are matched as text against the description, so one changed here but not in
    // upgradeUI.plist leaves its node null, and that part of the row is no longer updated.
    const char* levelTag;
    const char* costTag;
    const char* buttonTag;
    /// The analytics action of a purchase.
    const char* action;
    /// What the battle hears of a purchase.
    vlEventType event;
};

const vlUpgradeMenu::Kind vlUpgradeMenu::kHouse{vlSaves::getHouseLevel,
                                                vlSaves::setHouseLevel,
                                                getHouseCost,
                                                kMaxHouseLevel,
                                                &vlUpgradeMenu::houseLevelLabel,
                                                &vlUpgradeMenu::houseCostLabel,
                                                &vlUpgradeMenu::houseLevelButton,
                                                "houseLavel",
                                                "houseCost",
                                                "houseLavelBtn",
                                                "UpgradeHouse",
                                                EventHouseUpgraded};
const vlUpgradeMenu::Kind vlUpgradeMenu::kGun{vlSaves::getGunLevel,
                                              vlSaves::setGunLevel,
                                              getGunCost,
                                              kMaxGunLevel,
                                              &vlUpgradeMenu::gunLevelLabel,
                                              &vlUpgradeMenu::gunCostLabel,
                                              &vlUpgradeMenu::gunLevelButton,
                                              "gunLavel",
                                              "gunCost",
                                              "gunLavelBtn",
                                              "UpgradeGun",
                                              EventGunUpgraded};
// The dialog's nodes, its signal and the analytics action say "bonus" where the saves, the prices
// and the event say support; this row ties the two names together.
const vlUpgradeMenu::Kind vlUpgradeMenu::kSupport{vlSaves::getSupportLevel,
                                                  vlSaves::setSupportLevel,
                                                  getSupportCost,
                                                  kMaxSupportLevel,
                                                  &vlUpgradeMenu::bonusLevelLabel,
                                                  &vlUpgradeMenu::bonusCostLabel,
                                                  &vlUpgradeMenu::bonusLevelButton,
                                                  "bonusLavel",
                                                  "bonusCost",
                                                  "bonusLavelBtn",
                                                  "UpgradeBonus",
                                                  EventSupportUpgraded};

namespace {

constexpr const char* kScreen = "vlUpgradeMenu";
const eng::Color3B kUnaffordable(255, 0, 0);

void setText(eng::Label* label, const std::string& text) {
    if (label) label->setString(text);
}

}  // namespace

vlUpgradeMenu* vlUpgradeMenu::create() {
    eng::Dictionary* dict = vlView::descriptionFromFile("upgradeUI.plist");
    if (!dict) return nullptr;
    return eng::initAndAutorelease(new vlUpgradeMenu(),
                                   [&](vlUpgradeMenu* menu) { return menu->init(dict->values()); });
}

bool vlUpgradeMenu::init(const eng::ValueDict& dict) {
    // Has to come first: the tag lookups below search the nodes that the view holds once the
    // description has been taken in.
    if (!vlView::init(dict)) return false;
    registerButtonSelector("upgradeHouse", &vlUpgradeMenu::upgradeHouse);
    registerButtonSelector("upgradeGun", &vlUpgradeMenu::upgradeGun);
    registerButtonSelector("upgradeBonus", &vlUpgradeMenu::upgradeBonus);
    registerButtonSelector("close", &vlUpgradeMenu::closeClicked);
    bindKey(eng::Key::Escape, "closeBtn");

    scoresLabel = taggedNode<eng::Label>(*this, "scores", kScreen);
    // Each pass fills three fields through the row's member pointers; for kGun they are
    // gunLevelLabel, gunCostLabel and gunLevelButton. A node that is missing or of another kind
    // stays null, which updateKind checks for.
    for (const Kind* kind : {&kGun, &kHouse, &kSupport}) {
        this->*kind->levelLabel = taggedNode<eng::Label>(*this, kind->levelTag, kScreen);
        this->*kind->costLabel = taggedNode<eng::Label>(*this, kind->costTag, kScreen);
        this->*kind->button = taggedNode<vlButtonInterface>(*this, kind->buttonTag, kScreen);
    }
    // updateLabels writes every text the dialog shows, levels included.
    updateLabels();
    return true;
}

void vlUpgradeMenu::viewWillAppear() {
    vlMarcketing::instance()->logViewShowed("upgrades");
    // The labels were filled in init, but the saved scores and levels may have changed between
    // building the dialog and showing it.
    updateLabels();
}

bool vlUpgradeMenu::touchBegan(const eng::Vec2& point, int id) {
    vlView::touchBegan(point, id);
    return true;
}

void vlUpgradeMenu::localeChanged() {
    // The base goes first, so the computed texts are written last and are what stays on the
    // labels.
    vlView::localeChanged();
    updateLabels();
}

void vlUpgradeMenu::upgradeHouse(vlButtonInterface*) { buy(kHouse); }

void vlUpgradeMenu::upgradeGun(vlButtonInterface*) { buy(kGun); }

void vlUpgradeMenu::upgradeBonus(vlButtonInterface*) { buy(kSupport); }

void vlUpgradeMenu::closeClicked(vlButtonInterface*) {
    if (viewController) viewController->pullView(this);
}

int vlUpgradeMenu::levelOf(const Kind& kind) {
    // A stored level out of range (an old or damaged save) counts as the nearest real one, so
    // a level above the maximum is the maximum and never buys on for the table's fallback price.
    return std::clamp(kind.level(), 0, kind.maxLevel);
}

void vlUpgradeMenu::updateLabels() {
    // Read once, so the total shown and the three price checks all use the same figure.
    const int scores = vlSaves::getScores();
    setText(scoresLabel, vlLocalize::instance().getStr("totalScores") + getStrScore(scores));
    for (const Kind* kind : {&kGun, &kHouse, &kSupport}) updateKind(*kind, scores);
}

void vlUpgradeMenu::updateKind(const Kind& kind, int scores) {
    eng::Label* levelLabel = this->*kind.levelLabel;
    eng::Label* costLabel = this->*kind.costLabel;
    const int level = levelOf(kind);
    // Tested before any price is asked for, since level + 1 would lie past the last level that has
    // one.
    if (level >= kind.maxLevel) {
        // Still shown, no longer pressed.
        if (vlButtonInterface* button = this->*kind.button) button->enabled = false;
        setText(levelLabel, vlLocalize::instance().getStr("max"));
        // Clears the price left on the label by the purchase that reached the maximum.
        setText(costLabel, "");
        return;
    }
    // The row shows the level held beside the price of the next: at level 0 the text is 0 and the
    // price is that of level 1.
    const int price = kind.cost(level + 1);
    setText(levelLabel, toString(level));
    setText(costLabel, getStrCost(price));
    // The dialog's own purchases only lower the scores, so a red price is not turned back.
    if (costLabel && scores < price) costLabel->setColor(kUnaffordable);
}

void vlUpgradeMenu::buy(const Kind& kind) {
    // Zero can stand for "nothing bought" because levelOf never goes below 0, so a purchase gives
    // at least level 1. The value also carries the new level out of the lambda.
    int bought = 0;
    // Read and written in one transaction: killed in the middle, the game must not have taken
    // the points without giving the level, and nothing saved in between is written over.
    vlSaves::saveTogether([&] {
        // Level and scores are read again from the saves rather than taken from the labels. The
        // clamped level is the one built on: a stored -1 counts as 0, and the purchase writes 1.
        const int level = levelOf(kind);
        if (level >= kind.maxLevel) return;
        const int price = kind.cost(level + 1);
        const int scores = vlSaves::getScores();
        // Having exactly the price is enough: 300 scores at a price of 300 buy the level and leave
        // 0. The early returns leave only the lambda, with nothing written and `bought` still 0.
        if (scores < price) return;
        vlSaves::setScore(scores - price);
        kind.setLevel(level + 1);
        bought = level + 1;
    });
    if (bought == 0) return;
    // From here on the purchase is already saved, so the labels, and any listener of the event
    // that reads the saves, find the new level and the lowered scores.
    updateLabels();
    // Going from level 2 to 3 reports the label "lvl3" with the value 3.
    vlMarcketing::instance()->logEvent("Upgrade", kind.action, "lvl" + toString(bought), bought);
    vlEventManager::instance()->sendEvent(kind.event);
}
