// The upgrade dialog played through the window: what it shows for saved scores and levels,
// purchases with too few points, exactly enough, at the maximum and with damaged levels, what
// a purchase writes, reports and sends, the levels after a restart of the process, closing,
// taking every touch, and a description that lacks the dialog's nodes.
#include <gtest/gtest.h>

#include <string>

#include "ChildProcess.h"
#include "PlayKit.h"
#include "battle/vlBattleEvent.h"
#include "screens/vlPrices.h"
#include "screens/vlUpgradeMenu.h"
#include "services/vlLocalize.h"
#include "services/vlSaves.h"
#include "ui/vlButtonInterface.h"

namespace {

// The colour of a price that the saved score does not cover. A price equal to the score is not
// red.
const eng::Color3B kRed(255, 0, 0);

// Expected texts go through the same lookup as the dialog's, so the tests do not depend on one
// language.
std::string L(const std::string& key) { return vlLocalize::instance().getStr(key); }

/// One kind of upgrade as the tests see it.
struct KindUnderTest {
    const char* name;  // the tags' prefix: "gun", "house", "bonus"
    // The level is read and written through vlSaves and not through the dialog, so a test can tell
    // what was saved from what is shown.
    int (*level)();
    void (*setLevel)(int);
    vlEventType event;
};

const KindUnderTest kGun{"gun", vlSaves::getGunLevel, vlSaves::setGunLevel, EventGunUpgraded};
const KindUnderTest kHouse{"house", vlSaves::getHouseLevel, vlSaves::setHouseLevel, EventHouseUpgraded};
// This row has two names: its tags and its analytics report say bonus, while the saves and the
// event say support.
const KindUnderTest kBonus{"bonus", vlSaves::getSupportLevel, vlSaves::setSupportLevel, EventSupportUpgraded};

class UpgradeMenuTest : public playkit::PlayTest {
protected:
    // The returned pointer does not own the dialog. Tests that use it after a close hold a RefPtr
    // as well.
    vlUpgradeMenu* open() { return show(vlUpgradeMenu::create()); }
    // "Lavel" is how the description spells these tags, so it must stay as it is. For kGun the
    // three helpers give "gunLavel", "gunCost" and "gunLavelBtn".
    static std::string levelTag(const KindUnderTest& k) { return std::string(k.name) + "Lavel"; }
    static std::string costTag(const KindUnderTest& k) { return std::string(k.name) + "Cost"; }
    static std::string buttonTag(const KindUnderTest& k) { return std::string(k.name) + "LavelBtn"; }
};

TEST_F(UpgradeMenuTest, BuiltFromItsDescriptionWithEveryNodeAndShowsTheSavedValues) {
    // 20000 is exactly the price of the gun's next level, so the check below that no price is red
    // also covers a score equal to the price.
    vlSaves::setScore(20000);
    vlSaves::setGunLevel(3);
    vlSaves::setHouseLevel(2);
    vlSaves::setSupportLevel(5);
    // Created before open(), because the nodes are looked up, and missing ones logged, while the
    // dialog is built.
    sltest::LogLines log;
    vlUpgradeMenu* menu = open();
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(log.contains("vlUpgradeMenu")) << "every tagged node is found";
    EXPECT_FALSE(log.contains("wrong gun lvl"));
    EXPECT_EQ(topView(), menu);
    // The whole journal is compared, so opening must report the view once and nothing else.
    EXPECT_EQ(host.journal(), playkit::Texts{"logViewShowed(upgrades)"});

    EXPECT_EQ(text("scores"), L("totalScores") + "20k");
    EXPECT_EQ(text("gunLavel"), "3");
    EXPECT_EQ(text("houseLavel"), "2");
    EXPECT_EQ(text("bonusLavel"), "5");
    // The price shown is that of the next level: a gun at 3 shows what the step to 4 costs. 20000
    // and 5000 are shortened to 20k and 5k, while 1300 is written in full.
    EXPECT_EQ(text("gunCost"), "20k");
    EXPECT_EQ(text("houseCost"), "1300");
    EXPECT_EQ(text("bonusCost"), "5k");
    // All affordable: none is red.
    for (const char* tag : {"gunCost", "houseCost", "bonusCost"}) EXPECT_NE(colorOf(tag), kRed) << tag;
}

// One row of the purchase table: the saved state, what the dialog shows for it, and everything
// that must hold after a single tap on the buy button. An empty cost text means that no price is
// shown, and then the matching red flag is not compared.
struct PurchaseCase {
    const char* name;
    const KindUnderTest* kind;
    // Written to the saves as it is, so it may lie outside the valid range, as 9 for the house and
    // -3 for the gun do.
    int scores, storedLevel;
    // Before the tap.
    const char* costBefore;
    bool redBefore;
    // After the tap.
    int scoresAfter, storedAfter;
    const char* levelText;  // "max" stands for the localised text of that key
    const char* costAfter;
    bool redAfter;
    // False only in the rows that end at the maximum. With too few points the button stays enabled
    // and the tap simply buys nothing, as in GunOnePointShort.
    bool buttonTakesTouches;
    const char* analytics;  // the purchase's report, "" when nothing is bought
};

// GoogleTest finds this overload by the argument's type and uses it in failure messages. Without
// it a failing case would be printed as raw bytes. It must stay in the same namespace as
// PurchaseCase.
void PrintTo(const PurchaseCase& c, std::ostream* os) { *os << c.name; }

// WithParamInterface adds GetParam() to the existing fixture, so the table's cases share the tag
// helpers and open() with the plain tests.
class PurchaseTest : public UpgradeMenuTest, public ::testing::WithParamInterface<PurchaseCase> {};

TEST_P(PurchaseTest, TapOnTheBuyButton) {
    const PurchaseCase& c = GetParam();
    const KindUnderTest& kind = *c.kind;
    // The score and the level are saved before open(), so the dialog's first texts already show
    // the case's values.
    vlSaves::setScore(c.scores);
    kind.setLevel(c.storedLevel);
    sltest::LogLines log;
    eng::RefPtr<vlUpgradeMenu> menu(open());
    ASSERT_TRUE(menu);
    EXPECT_EQ(text(costTag(kind)), c.costBefore);
    // At the maximum there is no price and so no colour to compare.
    if (*c.costBefore) {
        EXPECT_EQ(colorOf(costTag(kind)) == kRed, c.redBefore);
    }
    bus.clear();
    // Opening has already reported the view. Clearing the journal leaves just the purchase's own
    // calls for the comparison below.
    host.clear();
    // Stays -1 if logEvent is never called. The 0 expected below therefore proves both that the
    // report was made and that the event had not been sent by then; the reverse order would give
    // 1.
    int eventsWhenReported = -1;
    host.onCall = [&](const std::string& method) {
        if (method == "logEvent") eventsWhenReported = bus.count(kind.event);
    };

    ASSERT_TRUE(tap(buttonTag(kind)));

    EXPECT_EQ(vlSaves::getScores(), c.scoresAfter);
    EXPECT_EQ(kind.level(), c.storedAfter);
    // The table cannot hold the localised word itself, so "max" is replaced here. Other level
    // texts are compared as written.
    const std::string levelText = std::string(c.levelText) == "max" ? L("max") : c.levelText;
    EXPECT_EQ(text(levelTag(kind)), levelText);
    EXPECT_EQ(text(costTag(kind)), c.costAfter);
    if (*c.costAfter) {
        EXPECT_EQ(colorOf(costTag(kind)) == kRed, c.redAfter);
    }
    // The score is formatted by getStrScore(), so the table needs only the number, for example
    // 19900.
    EXPECT_EQ(text("scores"), L("totalScores") + getStrScore(c.scoresAfter));
    auto* button = node<vlButtonInterface>(buttonTag(kind));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->enabled, c.buttonTakesTouches);
    EXPECT_TRUE(button->isVisible()) << "an inert button stays in sight";

    // The report text doubles as the flag for a purchase. When it is empty, the journal and the
    // bus must both stay empty.
    const bool bought = *c.analytics != '\0';
    EXPECT_EQ(host.journal(), bought ? playkit::Texts{c.analytics} : playkit::Texts{});
    if (bought) {
        EXPECT_EQ(eventsWhenReported, 0) << "reported, then sent to the battle";
    }
    EXPECT_EQ(bus.events(), bought ? std::vector<vlEventType>{kind.event} : std::vector<vlEventType>{});
    // At the maximum there is no next price. Looking one up anyway, after the last purchase or for
    // a stored level that is too high, would log this text.
    EXPECT_FALSE(log.contains("wrong gun lvl")) << "no price outside a table is asked for";
    EXPECT_EQ(topView(), menu.get()) << "a purchase keeps the dialog open";
}

// The maxima are 4 for the gun, 6 for the house and 8 for support. SupportWithPointsToSpare reads:
// 20000 - 100 = 19900, level 0 becomes 1, and the next price of 400 is affordable, so it is not
// red. GunExactlyEnough ends with 0 points, so its next price of 1200 is red. A stored level above
// the maximum is left in the saves unchanged, while -3 counts as 0 and a purchase stores 1, not
// -2.
const PurchaseCase kPurchases[] = {
    {"GunOnePointShort", &kGun, 399, 0, "400", true, 399, 0, "0", "400", true, true, ""},
    {"GunExactlyEnough", &kGun, 400, 0, "400", false, 0, 1, "1", "1200", true, true,
     "logEvent(Upgrade, UpgradeGun, lvl1, 1)"},
    {"GunLastLevel", &kGun, 20000, 3, "20k", false, 0, 4, "max", "", false, false,
     "logEvent(Upgrade, UpgradeGun, lvl4, 4)"},
    {"HouseFirstLevel", &kHouse, 200, 0, "200", false, 0, 1, "1", "500", true, true,
     "logEvent(Upgrade, UpgradeHouse, lvl1, 1)"},
    {"HouseAtMaximum", &kHouse, 100000, 6, "", false, 100000, 6, "max", "", false, false, ""},
    {"SupportWithPointsToSpare", &kBonus, 20000, 0, "100", false, 19900, 1, "1", "400", false, true,
     "logEvent(Upgrade, UpgradeBonus, lvl1, 1)"},
    {"SupportLastLevel", &kBonus, 15000, 7, "15k", false, 0, 8, "max", "", false, false,
     "logEvent(Upgrade, UpgradeBonus, lvl8, 8)"},
    // Damaged saves: a level above the maximum is the maximum, one below 0 is 0.
    {"HouseStoredAboveMaximum", &kHouse, 100000, 9, "", false, 100000, 9, "max", "", false, false, ""},
    {"GunStoredAtFive", &kGun, 100000, 5, "", false, 100000, 5, "max", "", false, false, ""},
    {"GunStoredBelowZero", &kGun, 400, -3, "400", false, 0, 1, "1", "1200", true, true,
     "logEvent(Upgrade, UpgradeGun, lvl1, 1)"},
};

// The case names become part of the test names, as in
// Cases/PurchaseTest.TapOnTheBuyButton/GunLastLevel, so they must be unique and made of letters
// and digits.
INSTANTIATE_TEST_SUITE_P(Cases, PurchaseTest, ::testing::ValuesIn(kPurchases),
                         [](const ::testing::TestParamInfo<PurchaseCase>& info) { return info.param.name; });

TEST_F(UpgradeMenuTest, APurchaseChangesOnlyItsOwnRow) {
    // The points run 1000 - 200 for the house = 800, then - 400 for the gun = 400.
    vlSaves::setScore(1000);
    open();
    ASSERT_TRUE(tap("houseLavelBtn"));  // 200
    EXPECT_EQ(text("houseLavel"), "1");
    EXPECT_EQ(text("gunLavel"), "0");
    EXPECT_EQ(text("bonusLavel"), "0");
    EXPECT_EQ(vlSaves::getGunLevel(), 0);
    EXPECT_EQ(vlSaves::getSupportLevel(), 0);
    // 800 left: the gun's 400 still fits, the house's 500 too; two taps buy two levels.
    ASSERT_TRUE(tap("gunLavelBtn"));
    ASSERT_TRUE(tap("gunLavelBtn"));
    EXPECT_EQ(vlSaves::getGunLevel(), 1) << "1200 for the second gun level is more than the 400 left";
    EXPECT_EQ(vlSaves::getScores(), 400);
    EXPECT_EQ(bus.count(EventHouseUpgraded), 1);
    // The gun's button was tapped twice but there is one event: a refused purchase sends nothing.
    EXPECT_EQ(bus.count(EventGunUpgraded), 1);
    EXPECT_EQ(bus.count(EventSupportUpgraded), 0);
    // With 400 points left, the next gun level at 1200 and the next house level at 500 are out of
    // reach, while the first bonus level at 100 is not.
    EXPECT_EQ(colorOf("gunCost"), kRed);
    EXPECT_EQ(colorOf("houseCost"), kRed);
    EXPECT_NE(colorOf("bonusCost"), kRed);
}

TEST_F(UpgradeMenuTest, LevelsAndScoresSurviveARestartOfTheProcess) {
    // Both child processes save to and load from this directory, which is the only thing that
    // connects them.
    sltest::TempDir saves("sl-restart");
    ASSERT_FALSE(saves.path().empty());
    // The purchases, then the process is killed at once: nothing gets a chance to save later.
    sltest::ChildResult buyer = sltest::runChild(
        [&] {
            // Set before the first use of vlSaves, so that the score and the levels go to the
            // shared directory.
            eng::KeyValueStore::setSaveDirectory(saves.path());
            vlSaves::setScore(1000);
            open();
            // The results of the taps are not checked here. A tap that missed would show in the
            // returned text, which would then differ from "1 1".
            tap("houseLavelBtn");
            tap("gunLavelBtn");
            return text("houseLavel") + " " + text("gunLavel");
        },
        /*killAfter=*/true);
    // Had the process ended normally, something saved on exit could hide a purchase that was not
    // written at once.
    ASSERT_TRUE(buyer.killed);
    ASSERT_EQ(buyer.output, "1 1");

    // A new process that buys nothing: what it shows can come only from the saved files.
    sltest::ChildResult reader = sltest::runChild([&] {
        eng::KeyValueStore::setSaveDirectory(saves.path());
        open();
        return text("houseLavel") + " " + text("gunLavel") + " " + text("bonusLavel") + " | " +
               text("scores") + " | " + text("houseCost") + " " + text("gunCost");
    });
    ASSERT_TRUE(reader.exited);
    // 1000 - 200 - 400 = 400 points are left, and the prices are those of the second levels.
    EXPECT_EQ(reader.output, "1 1 0 | " + L("totalScores") + "400 | 500 1200");
}

TEST_F(UpgradeMenuTest, CloseTakesTheDialogAway) {
    open();
    // Holds the dialog past its closing, so the pointer given to onStack() is still valid.
    eng::RefPtr<vlView> menu(topView());
    ASSERT_TRUE(tap("closeBtn"));
    frames(1);
    EXPECT_FALSE(onStack(menu.get()));
    EXPECT_EQ(bus.events(), std::vector<vlEventType>{}) << "closing buys nothing";
}

TEST_F(UpgradeMenuTest, TakesEveryTouchSoNothingBehindReacts) {
    // Shown before the dialog and so below it, where it counts the touches that the dialog lets
    // through.
    auto* below = show(playkit::TouchCatcher::make());
    open();
    tapAt(eng::Vec2(5, 5));     // the screen's corner, outside the panel
    tapAt(centreOf("scores"));  // a label, not a button
    EXPECT_EQ(below->touches, 0);
    // Saved while the dialog is already open, so the purchase below is paid from a score that the
    // dialog did not open with.
    vlSaves::setScore(5000);
    ASSERT_TRUE(tap("bonusLavelBtn"));
    EXPECT_EQ(below->touches, 0);
    EXPECT_EQ(vlSaves::getSupportLevel(), 1);
}

TEST_F(UpgradeMenuTest, ATapOnBuyInTheFrameThatClosesTheDialogBuysNothing) {
    // 1000 points would pay for the first house level and the first gun level, so nothing but the
    // closing can stop these purchases.
    vlSaves::setScore(1000);
    eng::RefPtr<vlView> menu(open());
    // The close tap must be queued first. The two buy taps then arrive in the same frame, after
    // the dialog was told to close.
    queueTap("closeBtn");
    queueTap("houseLavelBtn");
    queueTap("gunLavelBtn", 1);
    frames(1);
    EXPECT_FALSE(onStack(menu.get()));
    EXPECT_EQ(vlSaves::getScores(), 1000);
    EXPECT_EQ(vlSaves::getHouseLevel(), 0);
    EXPECT_EQ(vlSaves::getGunLevel(), 0);
    EXPECT_EQ(bus.events(), std::vector<vlEventType>{});
}

/// The dialog built from a description of its own (the game's is read from its file).
class BareMenu : public vlUpgradeMenu {
public:
    // Passes the test's own description to init(); create() takes none.
    static BareMenu* make(const eng::ValueDict& dict) {
        return eng::initAndAutorelease(new BareMenu(), [&](BareMenu* m) { return m->init(dict); });
    }
};

// Builds one object of a description. All values go in as text, including sizes such as "20" and
// positions such as "{300, 300}".
eng::ValueDict entry(std::initializer_list<std::pair<std::string, std::string>> keys) {
    eng::ValueDict d;
    for (const auto& [key, value] : keys) d.set(key, eng::Value(value));
    return d;
}

TEST_F(UpgradeMenuTest, MissingOrWronglyTypedNodesAreLoggedAndSkipped) {
    eng::ValueArray objects;
    // "scores" on a picture instead of a label, a gun price label without its level label or
    // button, and the close button; everything else is missing.
    objects.push_back(entry({{"type", "vlSprite"}, {"spriteName", "icon_score.png"}, {"strTag", "scores"}}));
    objects.push_back(entry({{"type", "vlLabel"},
                             {"fontName", "STENCIL.ttf"},
                             {"fontSize", "20"},
                             {"color", "{255, 255, 255}"},
                             {"strTag", "gunCost"},
                             {"position", "{300, 300}"}}));
    objects.push_back(entry({{"type", "vlScaleButton"},
                             {"normalSprite", "btn_close.png"},
                             {"signal", "close"},
                             {"strTag", "closeBtn"},
                             {"position", "{600, 900}"}}));
    eng::ValueDict dict;
    dict.set("objects", eng::Value(objects));

    vlSaves::setScore(1000);
    // Must exist before make(), because the dialog looks up its nodes during init().
    sltest::LogLines log;
    BareMenu* menu = show(BareMenu::make(dict));
    ASSERT_NE(menu, nullptr);
    // A node of the wrong type gets a message of its own, unlike a missing one, and the dialog
    // then treats it as absent: scoresLabel stays null.
    EXPECT_TRUE(log.contains("vlUpgradeMenu: the node tagged scores is of the wrong kind"));
    for (const char* tag : {"gunLavel", "houseLavel", "bonusLavel", "houseCost", "bonusCost", "gunLavelBtn",
                            "houseLavelBtn", "bonusLavelBtn"})
        EXPECT_TRUE(log.contains(std::string("vlUpgradeMenu: no node tagged ") + tag)) << tag;
    EXPECT_EQ(menu->scoresLabel, nullptr);
    EXPECT_EQ(text("gunCost"), "400") << "the nodes that are there are used";

    // Buying without the row's nodes still buys, and refreshes what is there.
    menu->upgradeGun(nullptr);
    // upgradeGun() was called directly because this description has no gun button to tap. 1000 -
    // 400 = 600 points are left, and the one label present moves on to the next price, 1200.
    EXPECT_EQ(vlSaves::getGunLevel(), 1);
    EXPECT_EQ(vlSaves::getScores(), 600);
    EXPECT_EQ(text("gunCost"), "1200");
    EXPECT_EQ(bus.count(EventGunUpgraded), 1);
    // menu does not own the dialog and is used once more after the close, so this reference keeps
    // it alive.
    eng::RefPtr<vlView> keep(menu);
    ASSERT_TRUE(tap("closeBtn"));
    EXPECT_FALSE(onStack(menu));
}

}  // namespace
