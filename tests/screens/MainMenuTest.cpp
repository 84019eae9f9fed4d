// The main menu on its own, played through the window: the result of a battle (a score
// equal to the record is no record), the blinking reward, the texts it posts, sharing on
// each network with its spinner and the reward paid once per network, the answers that fail
// or come twice, a post that never reaches the host, the delegate withdrawn with the screen,
// its row of buttons, and descriptions or controllers that lack what it uses.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "PlayKit.h"
#include "bridge/vlSocial.h"
#include "bridge/vlSocialCallbacks.h"
#include "eng/Audio.h"
#include "eng/FileSystem.h"
#include "eng/Sprite.h"
#include "screens/vlGameView.h"
#include "screens/vlMainMenuView.h"
#include "screens/vlPauseView.h"
#include "screens/vlSettings.h"
#include "screens/vlUpgradeMenu.h"
#include "services/DictionaryFromFile.h"
#include "services/vlLocalize.h"
#include "services/vlSaves.h"
#include "ui/vlScaleButton.h"

namespace {

using playkit::Texts;

// Expected texts are looked up through vlLocalize instead of being typed in, so rewording a string
// leaves these tests intact.
std::string L(const std::string& key) { return vlLocalize::instance().getStr(key); }

// Builds the expected post by replacing the two characters "%d" with the digits of the score and
// adding the hash tag after a space. Only the first placeholder is filled, and a text without one
// is kept as it is.
std::string withScore(const std::string& key, int score) {
    std::string text = L(key);
    const size_t at = text.find("%d");
    if (at != std::string::npos) text.replace(at, 2, std::to_string(score));
    return text + " " + L("hashTag");
}

using playkit::spinnersUnder;

class MainMenuTest : public playkit::PlayTest {
protected:
    // vlSocial is one shared instance that outlives each test, so the delegate is cleared here;
    // otherwise the next test would start with a pointer to a menu of this one. It happens before
    // the base class tears down the rest.
    void TearDown() override {
        vlSocial::instance()->delegate = nullptr;
        PlayTest::TearDown();
    }
    /// The main menu pushed and shown; with `score` >= 0 it is the results screen of a battle.
    vlMainMenuView* open(int score = -1) {
        // The saved record has to be set before this call: the score is compared with it, and a
        // better score overwrites it at once.
        vlMainMenuView* menu = vlMainMenuView::create();
        if (menu && score >= 0) menu->setCurrentScore(score);
        return show(menu);
    }
    // Looked up on each call and not kept, because some tests pull one menu and open another, and
    // a stored pointer would still refer to the old button.
    vlScaleButton* vk() { return node<vlScaleButton>("vkBtn"); }
};

// --- the result ------------------------------------------------------------------------------

struct ResultCase {
    // Becomes the suffix of the generated test name, so it must be unique and made of letters and
    // digits only.
    const char* name;
    // The record saved before the battle, and the score the battle ended with.
    int record, score;
    bool newRecord;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stand in the same namespace as
// ResultCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const ResultCase& c, std::ostream* os) { *os << c.name; }

class ResultTest : public MainMenuTest, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(ResultTest, TheResultAndWhetherItIsANewRecord) {
    const ResultCase& c = GetParam();
    // Saved first, since giving the menu its score decides against this value whether there is a
    // new record.
    vlSaves::setRecord(c.record);
    vlMainMenuView* menu = open(c.score);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->lastScore, c.score);
    EXPECT_EQ(menu->newRecord, c.newRecord);
    EXPECT_TRUE(find("currentScore")->isVisible());
    EXPECT_EQ(text("currentScore"), std::to_string(c.score));
    EXPECT_EQ(text("currentScoreStr"), L(c.newRecord ? "newRecord" : "current"));
    EXPECT_EQ(text("recordScore"), std::to_string(c.record)) << "the record label keeps the old record";
    // The saved record and its label part ways here: with 100 saved and a score of 250, the save
    // becomes 250 while the label still shows 100.
    EXPECT_EQ(vlSaves::getRecord(), c.newRecord ? c.score : c.record);
    const eng::Color3B red(200, 50, 0);
    // Comparing the two truth values checks both directions: red for a new record, and any other
    // colour without one.
    EXPECT_EQ(colorOf("currentScore") == red, c.newRecord);
    EXPECT_EQ(colorOf("currentScoreStr") == red, c.newRecord);
    // Without a new record nothing goes to the leaderboard and no reward label is made, so the
    // checks further down would have nothing to look at.
    if (!c.newRecord) {
        EXPECT_TRUE(host.only({"reportScore"}).empty());
        EXPECT_TRUE(menu->rewardLabels.empty());
        return;
    }
    EXPECT_EQ(host.only({"reportScore"}), Texts{"reportScore(leaderbord, " + std::to_string(c.score) + ")"});
    // Counted before the lookup below, because operator[] would insert a null entry for a missing
    // key and the next lines would dereference it.
    ASSERT_EQ(menu->rewardLabels.count("vk"), 1u);
    eng::Label* reward = menu->rewardLabels["vk"];
    EXPECT_EQ(reward->getString(), "+" + std::to_string(c.score));
    EXPECT_EQ(reward->getParent(), vk());
    EXPECT_EQ(reward->getColor(), eng::Color3B(229, 224, 144));
    // The size follows the window width, with 400 as the size at 1536 wide; a window 768 wide
    // would give 200.
    EXPECT_FLOAT_EQ(reward->getFontSize(), driver().getWinSize().width / 1536 * 400);
    // The label starts hidden and appears only when the first blink interval has passed.
    EXPECT_FALSE(reward->isVisible());
    EXPECT_EQ(menu->rewardButtons["vk"], vk());
}

// The equal pair is the boundary: a record has to be beaten, not matched. The pair of zeros shows
// that a score of 0 is still a result to display, unlike -1, which stands for no battle, and 0
// against 1 is the smallest step that counts.
INSTANTIATE_TEST_SUITE_P(Scores, ResultTest,
                         ::testing::Values(ResultCase{"aboveTheRecord", 100, 250, true},
                                           ResultCase{"equalToTheRecord", 250, 250, false},
                                           ResultCase{"belowTheRecord", 400, 250, false},
                                           ResultCase{"nothingAtAll", 0, 0, false},
                                           ResultCase{"aFirstRecord", 0, 1, true}),
                         [](const ::testing::TestParamInfo<ResultCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(MainMenuTest, TheRewardBlinksOnTheVkButtonAndTheSpinnerTurns) {
    vlSaves::setRecord(10);
    vlMainMenuView* menu = open(500);
    ASSERT_NE(menu, nullptr);
    eng::Label* reward = menu->rewardLabels["vk"];
    ASSERT_NE(reward, nullptr);
    // Returns how many frames pass before the label reaches the wanted state, or 0 if it is
    // already there. The limit of 100 turns a label that never changes into a failed range check
    // instead of an endless loop.
    auto framesUntil = [&](bool visible) {
        int n = 0;
        while (reward->isVisible() != visible && n < 100) {
            frames(1);
            ++n;
        }
        return n;
    };
    // 0.7 s at 1/60 s a frame, give or take the rounding of the sum.
    const int on = framesUntil(true);
    // 0.7 × 60 is 42 frames, so the range leaves room for one frame fewer or two more.
    EXPECT_GE(on, 41);
    EXPECT_LE(on, 44);
    // Dimmed by hand so that the check for 255 below proves the blink restores the opacity, and
    // not merely that nothing had changed it.
    vk()->setOpacity(100);
    const int off = framesUntil(false);
    EXPECT_GE(off, 41);
    EXPECT_LE(off, 44);
    EXPECT_EQ(vk()->getOpacity(), 255) << "the button is whole again while the reward hides";

    host.answer = true;  // logged in: the post goes at once
    ASSERT_TRUE(tap("vkBtn"));
    ASSERT_EQ(menu->spinners.count("vk"), 1u);
    eng::Node* spinner = menu->spinners["vk"];
    const float before = spinner->getRotation();
    frames(30);
    // 30 frames are half a second. At 4 radians a second, turned into degrees with 3.14 for pi,
    // that is about -114.6°; the sign is negative because positive rotation runs clockwise.
    EXPECT_NEAR(spinner->getRotation() - before, -0.5f * 4 * 180 / 3.14f, 0.5f)
        << "anticlockwise, 229° a second";
}

TEST_F(MainMenuTest, TheStartButtonIsLetteredInThePlayersLanguage) {
    // Copies, not references: the loop changes the locale of the shared instance, and both values
    // are put back after it.
    const auto strings = vlLocalize::instance().strings;
    const std::string locale = vlLocalize::instance().currentLocale;
    eng::RefPtr<eng::Dictionary> settings(DictionaryFromFile("applicationSettings.plist"));
    ASSERT_TRUE(settings);
    const eng::ValueArray* shipped = settings->values().arrayFor("localization");
    ASSERT_NE(shipped, nullptr);
    // With a single language a button whose picture never changed would pass as well, so at least
    // two are required.
    ASSERT_GE(shipped->size(), 2u);
    for (const eng::Value& code : *shipped) {
        SCOPED_TRACE(code.asString());
        // Set before the menu is created, because the picture is chosen during creation; the menu
        // here is never shown.
        vlLocalize::instance().currentLocale = code.asString();
        eng::RefPtr<vlMainMenuView> menu(vlMainMenuView::create());
        ASSERT_TRUE(menu);
        // Asked of the menu itself, as it is not on the screen where the other tests look for
        // their nodes.
        auto* start = dynamic_cast<vlScaleButton*>(menu->getNodeForTag("startBtn"));
        ASSERT_NE(start, nullptr);
        // The code from the settings file goes straight into the file name, so "en" needs
        // start_en.png. Adding a language to the list without adding its picture fails this test.
        const std::string picture = "start_" + code.asString() + ".png";
        EXPECT_EQ(start->normalSprite, picture);
        EXPECT_FALSE(eng::FileSystem::instance().fullPathFor(picture).empty()) << "the picture exists";
    }
    vlLocalize::instance().strings = strings;
    vlLocalize::instance().currentLocale = locale;
}

// --- the texts posted ------------------------------------------------------------------------

TEST_F(MainMenuTest, TheTextsPostedNameTheGameTheResultOrTheRecord) {
    vlSaves::setRecord(300);
    struct Case {
        int score;  // -1: the menu at launch
        std::string text;
    };
    // The order matters: 4500 is saved as the new record as soon as it is set, so it comes last.
    // Before it, 300 meets a record of exactly 300 and must still be posted as an ordinary result.
    const Case cases[] = {
        {-1, L("PostGame") + " " + L("hashTag")},
        {120, withScore("PostResult", 120)},
        {300, withScore("PostResult", 300)},
        {4500, withScore("PostRecord", 4500)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        eng::RefPtr<vlMainMenuView> menu(vlMainMenuView::create());
        ASSERT_TRUE(menu);
        // The menu at launch is never given a score, which is what selects the text about the game
        // itself.
        if (c.score >= 0) menu->setCurrentScore(c.score);
        EXPECT_EQ(menu->getVKText(), c.text);
        EXPECT_EQ(menu->getFBText(), c.text);
        // Only the Twitter text carries the page link, joined by a space; the other two are
        // identical.
        EXPECT_EQ(menu->getTWText(), c.text + " " + L("pageLink"));
        // withScore fills just the first placeholder, so a string with two would match the
        // expected text and still be wrong. This check catches that.
        EXPECT_EQ(menu->getVKText().find("%d"), std::string::npos);
    }
}

// --- sharing ---------------------------------------------------------------------------------

TEST_F(MainMenuTest, SharingANewRecordOnVkPaysItsPointsOnce) {
    vlSaves::setRecord(100);
    vlSaves::setScore(50);
    vlMainMenuView* menu = open(300);
    ASSERT_NE(menu, nullptr);
    // The host now answers that the player is logged in, so the tap goes from the login check
    // straight to the post.
    host.answer = true;
    // Opening the menu with a new record has already reported a score, and the checks below want
    // only what the tap causes.
    host.clear();

    ASSERT_TRUE(tap("vkBtn"));
    // The menu registers for the answers when the player shares, which is how the callbacks
    // further down find it.
    EXPECT_EQ(vlSocial::instance()->delegate, menu);
    // loginVK is in the filter although it is not expected, so that a needless login request would
    // show up in the list.
    EXPECT_EQ(host.only({"isLoginVK", "loginVK", "postVK"}),
              (Texts{"isLoginVK()", "postVK(" + withScore("PostRecord", 300) + ")"}));
    EXPECT_EQ(spinnersUnder(vk()), 1);
    EXPECT_FALSE(vk()->enabled);
    EXPECT_TRUE(vk()->isVisible()) << "waiting, in sight";
    host.clear();
    // The tap itself succeeds even on a disabled button, so the proof that nothing happened is the
    // empty journal.
    ASSERT_TRUE(tap("vkBtn"));
    EXPECT_TRUE(host.journal().empty()) << "a waiting button does not react";

    // Plays the host's answer by calling the JNI entry point directly, with null for the
    // environment and the object.
    Java_com_hovnik_vlNDKSocialConnector_postVKComplited(nullptr, nullptr);
    // 50 points already saved plus the 300 of the record.
    EXPECT_EQ(vlSaves::getScores(), 350);
    EXPECT_EQ(text("scores"), "350");
    // The event name ends in "Record" only when the reward is paid with it; the second share below
    // reports the plain name.
    EXPECT_EQ(host.analytics(), Texts{"logEvent(Marcketing, postVKComplitedRecord)"});
    EXPECT_EQ(spinnersUnder(vk()), 0);
    EXPECT_TRUE(menu->spinners.empty());
    EXPECT_TRUE(menu->rewardLabels.empty()) << "the reward was paid";
    EXPECT_TRUE(vk()->enabled);
    EXPECT_EQ(vk()->getOpacity(), 255);

    // Shared again from the same results screen: posted, no second reward.
    host.clear();
    ASSERT_TRUE(tap("vkBtn"));
    Java_com_hovnik_vlNDKSocialConnector_postVKComplited(nullptr, nullptr);
    EXPECT_EQ(vlSaves::getScores(), 350);
    EXPECT_EQ(host.analytics(), Texts{"logEvent(Marcketing, postVKComplited)"});
}

TEST_F(MainMenuTest, NotLoggedInTheLoginComesFirstAndItsAnswerPosts) {
    vlMainMenuView* menu = open();
    ASSERT_NE(menu, nullptr);
    host.clear();
    ASSERT_TRUE(tap("vkBtn"));
    EXPECT_EQ(host.journal(), (Texts{"isLoginVK()", "loginVK()"}));
    EXPECT_TRUE(vk()->enabled) << "nothing waits on a login";
    EXPECT_EQ(spinnersUnder(vk()), 0);

    Java_com_hovnik_vlNDKSocialConnector_loginVKError(nullptr, nullptr);
    // The journal was not cleared since the tap, so it still holds the two login calls and the
    // failure must add none.
    EXPECT_EQ(host.journal().size(), 2u) << "a failed login changes nothing";
    EXPECT_TRUE(vk()->enabled);

    host.clear();
    Java_com_hovnik_vlNDKSocialConnector_loginVKComplited(nullptr, nullptr);
    // The order is part of the check: the post is sent first and the login is reported after it.
    EXPECT_EQ(host.journal(), (Texts{"postVK(" + L("PostGame") + " " + L("hashTag") + ")",
                                     "logEvent(Marcketing, loginVKComplited)"}));
    EXPECT_EQ(spinnersUnder(vk()), 1);
    EXPECT_FALSE(vk()->enabled);

    // From the menu at launch: posted, nothing paid.
    vlSaves::setScore(70);
    Java_com_hovnik_vlNDKSocialConnector_postVKComplited(nullptr, nullptr);
    EXPECT_EQ(vlSaves::getScores(), 70);
    EXPECT_TRUE(vk()->enabled);
}

// Every network the same way, each on its own button: not logged in, a tap asks to log in; the
// login's answer posts on that network and reports the login by its own name; a failed post
// gives that network's button back and leaves the other buttons as they were.
TEST_F(MainMenuTest, EachNetworksLoginAndFailedPostActOnItsOwnButton) {
    // The score of 300 beats this record, so a reward is waiting throughout, and a balance still
    // at 0 at the end shows that no failure paid it.
    vlSaves::setRecord(100);
    vlSaves::setScore(0);
    vlMainMenuView* menu = open(300);
    ASSERT_NE(menu, nullptr);
    using Callback = void (*)(void*, void*);
    struct Network {
        const char* name;
        // Calls the menu's handler directly, since a tap cannot reach the hidden FB and TW
        // buttons.
        std::function<void()> click;
        Callback loggedIn, postFailed;
        vlScaleButton* button;
    };
    const Network networks[] = {
        {"FB", [&] { menu->fbClicked(nullptr); }, Java_com_hovnik_vlNDKSocialConnector_loginFBComplited,
         Java_com_hovnik_vlNDKSocialConnector_postFBError, menu->fbButton},
        {"TW", [&] { menu->twClicked(nullptr); }, Java_com_hovnik_vlNDKSocialConnector_loginTWComplited,
         Java_com_hovnik_vlNDKSocialConnector_postTWError, menu->twButton},
        {"VK", [&] { menu->vkClicked(nullptr); }, Java_com_hovnik_vlNDKSocialConnector_loginVKComplited,
         Java_com_hovnik_vlNDKSocialConnector_postVKError, menu->vkButton},
    };
    for (const Network& n : networks) {
        SCOPED_TRACE(n.name);
        const std::string name = n.name;
        ASSERT_NE(n.button, nullptr);
        host.clear();
        n.click();
        // The host's answer is left unset in this test, so the login check is followed by a login
        // request.
        EXPECT_EQ(host.journal(), (Texts{"isLogin" + name + "()", "login" + name + "()"}));
        host.clear();
        n.loggedIn(nullptr, nullptr);
        // Exactly one post across all three networks; the next check then shows that it was the
        // right one.
        EXPECT_EQ(host.only({"postFB", "postTW", "postVK"}).size(), 1u);
        EXPECT_EQ(host.only({"post" + name}).size(), 1u) << "posted on its own network";
        EXPECT_EQ(host.analytics(), Texts{"logEvent(Marcketing, login" + name + "Complited)"});
        EXPECT_EQ(spinnersUnder(n.button), 1);
        EXPECT_FALSE(n.button->enabled);
        // Every other button as it stood: enabled where it can be tapped, without a spinner.
        std::map<vlScaleButton*, bool> others;
        for (const Network& o : networks)
            if (o.button != n.button) others[o.button] = o.button->enabled;
        n.postFailed(nullptr, nullptr);
        EXPECT_EQ(spinnersUnder(n.button), 0);
        // Ending the wait does not enable a button blindly: VK becomes usable again, while the
        // hidden FB and TW stay disabled.
        EXPECT_EQ(n.button->enabled, name == "VK") << "given back (the hidden FB and TW stay out of reach)";
        for (const auto& [button, enabled] : others) {
            EXPECT_EQ(button->enabled, enabled);
            EXPECT_EQ(spinnersUnder(button), 0);
        }
        EXPECT_EQ(vlSaves::getScores(), 0) << "no reward";
    }
}

TEST_F(MainMenuTest, AFailedPostTakesTheSpinnerAwayAndGivesTheButtonBack) {
    vlSaves::setRecord(100);
    vlSaves::setScore(0);
    vlMainMenuView* menu = open(300);
    ASSERT_NE(menu, nullptr);
    host.answer = true;
    ASSERT_TRUE(tap("vkBtn"));
    ASSERT_FALSE(vk()->enabled);
    host.clear();
    Java_com_hovnik_vlNDKSocialConnector_postVKError(nullptr, nullptr);
    EXPECT_EQ(spinnersUnder(vk()), 0);
    EXPECT_TRUE(vk()->enabled);
    EXPECT_EQ(vlSaves::getScores(), 0) << "no reward";
    EXPECT_TRUE(host.analytics().empty()) << "nothing reported";
    // The label is kept on failure, and a later post that succeeds can still earn the points.
    EXPECT_EQ(menu->rewardLabels.count("vk"), 1u) << "the reward still waits";
    ASSERT_TRUE(tap("vkBtn"));
    EXPECT_EQ(host.only({"postVK"}).size(), 1u) << "the button reacts again";
}

TEST_F(MainMenuTest, ASecondTapWhileLoggingInPostsOnceWithOneSpinner) {
    vlSaves::setRecord(100);
    vlSaves::setScore(0);
    vlMainMenuView* menu = open(300);
    ASSERT_NE(menu, nullptr);
    host.clear();
    ASSERT_TRUE(tap("vkBtn"));
    ASSERT_TRUE(tap("vkBtn"));
    // Logging in does not disable the button, so both taps ask for a login and the host may answer
    // twice.
    EXPECT_EQ(host.only({"loginVK"}).size(), 2u);
    Java_com_hovnik_vlNDKSocialConnector_loginVKComplited(nullptr, nullptr);
    // The first answer posts and starts the wait; the second finds that post still unanswered and
    // must not send another.
    Java_com_hovnik_vlNDKSocialConnector_loginVKComplited(nullptr, nullptr);
    EXPECT_EQ(host.only({"postVK"}).size(), 1u) << "one post";
    EXPECT_EQ(spinnersUnder(vk()), 1) << "one spinner";
    // Nodes and map are checked separately: a second spinner stored under the same key would hide
    // the first from the map while both stayed on the button.
    EXPECT_EQ(menu->spinners.size(), 1u);
    Java_com_hovnik_vlNDKSocialConnector_postVKComplited(nullptr, nullptr);
    EXPECT_EQ(spinnersUnder(vk()), 0) << "none left turning";
    EXPECT_TRUE(vk()->enabled);
    EXPECT_EQ(vlSaves::getScores(), 300);
}

TEST_F(MainMenuTest, APostThatNeverReachedTheHostHasFailedAtOnce) {
    // The second argument names the method this host lacks. The probe takes the calls in place of
    // the fixture's host, so the login answer is set on it and the journal is read from it.
    playkit::HostProbe noPosts("", "postVK");  // a host without the method
    noPosts.answer = true;
    vlSaves::setRecord(100);
    vlMainMenuView* menu = open(300);
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(tap("vkBtn"));
    // The login check did arrive, so the tap got as far as the post and it is the post that
    // failed.
    EXPECT_EQ(noPosts.only({"isLoginVK"}).size(), 1u);
    EXPECT_EQ(spinnersUnder(vk()), 0) << "nothing will answer: no spinner";
    EXPECT_TRUE(menu->spinners.empty());
    EXPECT_TRUE(vk()->enabled) << "the button takes the next try";
}

// A host that delivers the three post answers after a login only (no post was sent): they
// pay nothing and the reward still waits; the post that follows the login pays, once.
TEST_F(MainMenuTest, OnlyAnAnswerToAPostThatWasSentPays) {
    vlSaves::setRecord(100);
    vlSaves::setScore(0);
    vlMainMenuView* menu = open(300);
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(tap("vkBtn"));  // not logged in: the login request only
    ASSERT_TRUE(host.only({"postFB", "postTW", "postVK"}).empty());
    host.clear();
    // The first tap led only to a login request, so no network is waiting for a post when these
    // three answers come.
    Java_com_hovnik_vlNDKSocialConnector_postFBComplited(nullptr, nullptr);
    Java_com_hovnik_vlNDKSocialConnector_postTWComplited(nullptr, nullptr);
    Java_com_hovnik_vlNDKSocialConnector_postVKComplited(nullptr, nullptr);
    EXPECT_EQ(vlSaves::getScores(), 0) << "nothing was posted";
    EXPECT_EQ(text("scores"), "0");
    // The answers are still reported, but under the plain names, as no reward went with them.
    EXPECT_EQ(host.analytics(),
              (Texts{"logEvent(Marcketing, postFBComplited)", "logEvent(Marcketing, postTWComplited)",
                     "logEvent(Marcketing, postVKComplited)"}));
    EXPECT_EQ(menu->rewardLabels.count("vk"), 1u) << "the reward still waits";
    EXPECT_TRUE(vk()->enabled);
    EXPECT_FALSE(menu->fbButton->enabled) << "hidden buttons stay out of reach";
    EXPECT_FALSE(menu->twButton->enabled);

    // This answer sends the post that was held back by the login, so the next completion has
    // something to answer and pays 0 + 300.
    Java_com_hovnik_vlNDKSocialConnector_loginVKComplited(nullptr, nullptr);
    EXPECT_EQ(host.only({"postVK"}).size(), 1u);
    Java_com_hovnik_vlNDKSocialConnector_postVKComplited(nullptr, nullptr);
    EXPECT_EQ(vlSaves::getScores(), 300);
    Java_com_hovnik_vlNDKSocialConnector_postVKComplited(nullptr, nullptr);
    EXPECT_EQ(vlSaves::getScores(), 300) << "one post, one payment";
    EXPECT_TRUE(menu->rewardLabels.empty());
}

// A host that answers while the post request is still running: the answer is taken, the
// button is not left disabled under a spinner.
TEST_F(MainMenuTest, AnAnswerInsideThePostRequestEndsTheWait) {
    struct Case {
        const char* what;
        void (*answer)(void*, void*);
        int paid;
    };
    const Case cases[] = {{"completed", Java_com_hovnik_vlNDKSocialConnector_postVKComplited, 300},
                          {"failed", Java_com_hovnik_vlNDKSocialConnector_postVKError, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Reset in each round: the round before has saved 300 as the record, and a score of 300
        // would then equal it and bring no reward.
        vlSaves::setRecord(100);
        vlSaves::setScore(0);
        vlMainMenuView* menu = open(300);
        ASSERT_NE(menu, nullptr);
        host.answer = true;
        // Runs while the menu is still inside its call to the host, so the answer comes before the
        // tap has been handled. If the wait began only after the call returned, the answer would
        // find nothing to end and the button would stay disabled.
        host.onCall = [&](const std::string& method) {
            if (method == "postVK") c.answer(nullptr, nullptr);
        };
        host.clear();
        ASSERT_TRUE(tap("vkBtn"));
        // Removed before the second tap, which is posted without an answer.
        host.onCall = nullptr;
        EXPECT_EQ(host.only({"postVK"}).size(), 1u);
        EXPECT_EQ(spinnersUnder(vk()), 0) << "no spinner left turning";
        EXPECT_TRUE(menu->spinners.empty());
        EXPECT_TRUE(vk()->enabled) << "the button takes the next tap";
        EXPECT_EQ(vlSaves::getScores(), c.paid);
        frames(60);
        host.clear();
        ASSERT_TRUE(tap("vkBtn"));
        EXPECT_EQ(host.only({"postVK"}).size(), 1u) << "and posts again";
        // The menu has to leave before the next round, so that the tap and the lookups there meet
        // the new menu and not this one.
        controller()->pullView(menu);
        frames(2);
    }
}

// The FB and TW buttons are hidden, but their flows are whole: called as the buttons would.
TEST_F(MainMenuTest, EveryNetworkPostsItsOwnTextAndPaysOnceForItself) {
    vlSaves::setRecord(100);
    vlSaves::setScore(0);
    vlMainMenuView* menu = open(200);
    ASSERT_NE(menu, nullptr);
    host.answer = true;
    struct Network {
        const char* key;
        std::function<void()> click;
        void (*completed)(void*, void*);
        const char* post;
        vlScaleButton* button;
    };
    const std::string record = withScore("PostRecord", 200);
    const Network networks[] = {
        {"fb", [&] { menu->fbClicked(nullptr); }, Java_com_hovnik_vlNDKSocialConnector_postFBComplited,
         "postFB", menu->fbButton},
        {"tw", [&] { menu->twClicked(nullptr); }, Java_com_hovnik_vlNDKSocialConnector_postTWComplited,
         "postTW", menu->twButton},
        {"vk", [&] { menu->vkClicked(nullptr); }, Java_com_hovnik_vlNDKSocialConnector_postVKComplited,
         "postVK", menu->vkButton},
    };
    // The expected balance, growing by 200 with the first post on each network: 200, 400, 600.
    int paid = 0;
    for (const Network& n : networks) {
        SCOPED_TRACE(n.key);
        ASSERT_NE(n.button, nullptr);
        // The second pass repeats the share from the same results screen, which must post again
        // but pay nothing.
        for (int time = 0; time < 2; ++time) {
            host.clear();
            n.click();
            const Texts posts = host.only({n.post});
            ASSERT_EQ(posts.size(), 1u);
            // The text starts right after the method name and its bracket; for postFB that is
            // position 6 + 1 = 7.
            EXPECT_EQ(posts[0].find(record), std::string(n.post).size() + 1) << posts[0];
            if (std::string(n.key) == "fb") {
                // Facebook is the one network whose post takes a second argument, the caption.
                EXPECT_EQ(posts[0], "postFB(" + record + ", " + L("fbCaption") + ")");
            }
            if (std::string(n.key) == "tw") {
                EXPECT_EQ(posts[0], "postTW(" + record + " " + L("pageLink") + ")");
            }
            EXPECT_EQ(spinnersUnder(n.button), 1);
            EXPECT_FALSE(n.button->enabled);
            n.completed(nullptr, nullptr);
            if (time == 0) paid += 200;
            EXPECT_EQ(vlSaves::getScores(), paid);
            // Dropping the four letters of "post" leaves the network's name in capitals, as the
            // event names use it.
            const std::string upper = std::string(n.post).substr(4);
            EXPECT_EQ(host.analytics(), Texts{"logEvent(Marcketing, post" + upper + "Complited" +
                                              (time == 0 ? "Record" : "") + ")"});
            EXPECT_EQ(spinnersUnder(n.button), 0);
            // The hidden FB and TW buttons stay out of reach: only the VK button takes a tap.
            EXPECT_EQ(n.button->enabled, std::string(n.key) == "vk");
        }
    }
    EXPECT_EQ(vlSaves::getScores(), 600) << "once per network";
    // A tap where the hidden buttons stand reaches neither of them.
    host.clear();
    ASSERT_TRUE(tap("fbBtn"));
    ASSERT_TRUE(tap("twBtn"));
    // The login checks are in the filter too, because each handler asks for the login first and
    // would leave that trace even without posting.
    EXPECT_TRUE(host.only({"postFB", "postTW", "loginFB", "loginTW", "isLoginFB", "isLoginTW"}).empty());
}

TEST_F(MainMenuTest, TheScreenWithdrawsAsTheDelegateBeforeItGoes) {
    vlMainMenuView* menu = open();
    ASSERT_NE(menu, nullptr);
    host.answer = true;
    // Leaves a post unanswered, so the menu is both the delegate and waiting when it is pulled.
    ASSERT_TRUE(tap("vkBtn"));
    ASSERT_EQ(vlSocial::instance()->delegate, menu);
    controller()->pullView(menu);
    frames(2);  // taken away and released
    EXPECT_EQ(vlSocial::instance()->delegate, nullptr);
    // Created only now, so the line found below must come from the late answer, which has no menu
    // left to go to.
    sltest::LogLines log;
    Java_com_hovnik_vlNDKSocialConnector_postVKComplited(nullptr, nullptr);
    EXPECT_TRUE(log.contains("Java_com_hovnik_vlNDKSocialConnector_postVKComplited"));

    // Another screen registered since stays registered when this one goes.
    eng::RefPtr<vlMainMenuView> other(vlMainMenuView::create());
    vlSocial::instance()->delegate = other.get();
    eng::RefPtr<vlMainMenuView> leaving(vlMainMenuView::create());
    leaving.reset();
    EXPECT_EQ(vlSocial::instance()->delegate, other.get());
}

// --- the other buttons -----------------------------------------------------------------------

TEST_F(MainMenuTest, TheRowOpensTheLeaderboardUpgradesAndSettingsAndSwitchesTheSound) {
    // Enough for the upgrade bought below, which takes 200 and leaves 800.
    vlSaves::setScore(1000);
    vlMainMenuView* menu = open();
    ASSERT_NE(menu, nullptr);
    host.clear();
    ASSERT_TRUE(tap("topBtn"));
    EXPECT_EQ(host.journal(), Texts{"showLeaderBord(leaderbord)"});

    ASSERT_TRUE(tap("upgradesBtn"));
    ASSERT_NE(dynamic_cast<vlUpgradeMenu*>(topView()), nullptr);
    EXPECT_TRUE(onStack(menu)) << "the menu stays below";
    ASSERT_TRUE(tap("houseLavelBtn"));  // 200 points
    ASSERT_TRUE(tap("closeBtn"));
    // Closing takes effect on the next frame, so the stack is looked at only after one has run.
    frames(1);
    EXPECT_EQ(topView(), menu);
    EXPECT_EQ(text("scores"), "800") << "shown again with what is left";

    ASSERT_TRUE(tap("settingsBtn"));
    ASSERT_NE(dynamic_cast<vlSettings*>(topView()), nullptr);
    ASSERT_TRUE(tap("closeBtn"));
    frames(1);
    EXPECT_EQ(topView(), menu);

    ASSERT_TRUE(tap("soundBtn"));
    EXPECT_FALSE(vlSaves::getSoundOn());
    // The switch has three effects that must agree: the saved setting, the picture on the button
    // and the volume of the effects.
    EXPECT_EQ(node<vlScaleButton>("soundBtn")->normalSprite, "sound_off.png");
    EXPECT_FLOAT_EQ(eng::Audio::instance().getEffectsVolume(), 0.0f);
    // A menu created later has to read the saved setting, or its button would show the sound as on
    // while it is off.
    eng::RefPtr<vlMainMenuView> next(vlMainMenuView::create());
    EXPECT_EQ(dynamic_cast<vlScaleButton*>(next->getNodeForTag("soundBtn"))->normalSprite, "sound_off.png");
    ASSERT_TRUE(tap("soundBtn"));
    EXPECT_TRUE(vlSaves::getSoundOn());
    EXPECT_FLOAT_EQ(eng::Audio::instance().getEffectsVolume(), 1.0f);
}

// --- what is missing -------------------------------------------------------------------------

/// The menu built from a description of its own.
class BareMenu : public vlMainMenuView {
public:
    // Goes through init with a given description, where create() takes none, so a test decides
    // which nodes exist.
    static BareMenu* make(const eng::ValueDict& dict) {
        return eng::initAndAutorelease(new BareMenu(), [&](BareMenu* m) { return m->init(dict); });
    }
};

// Each value is stored as a string, which is why positions are written as "{100, 100}".
eng::ValueDict entry(std::initializer_list<std::pair<std::string, std::string>> keys) {
    eng::ValueDict d;
    for (const auto& [key, value] : keys) d.set(key, eng::Value(value));
    return d;
}

TEST_F(MainMenuTest, MissingOrWronglyTypedNodesAreLoggedAndSkipped) {
    eng::ValueArray objects;
    // "scores" on a picture, "vkBtn" a plain button instead of a scaling one, and the start
    // button; everything else is missing.
    objects.push_back(entry({{"type", "vlSprite"}, {"spriteName", "icon_score.png"}, {"strTag", "scores"}}));
    // A plain button still sends its signal, so sharing can be started here although the menu has
    // no scaling button to disable or put a spinner on.
    objects.push_back(entry({{"type", "vlButton"},
                             {"normalSprite", "btn_vk.png"},
                             {"signal", "vkClick"},
                             {"strTag", "vkBtn"},
                             {"position", "{100, 100}"}}));
    objects.push_back(entry({{"type", "vlScaleButton"},
                             {"normalSprite", "start_en.png"},
                             {"signal", "play"},
                             {"strTag", "startBtn"},
                             {"position", "{384, 500}"}}));
    eng::ValueDict dict;
    dict.set("objects", eng::Value(objects));
    vlSaves::setRecord(10);
    // Has to exist before the menu is made, to catch what is logged about the nodes while it is
    // being set up.
    sltest::LogLines log;
    BareMenu* made = BareMenu::make(dict);
    ASSERT_NE(made, nullptr);
    made->setCurrentScore(400);  // a new record with no labels and no VK button to show it on
    BareMenu* menu = show(made);
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(log.contains("vlMainMenuView: the node tagged scores is of the wrong kind"));
    EXPECT_TRUE(log.contains("vlMainMenuView: the node tagged vkBtn is of the wrong kind"));
    for (const char* tag : {"recordScore", "currentScore", "currentScoreStr", "twBtn", "fbBtn", "soundBtn"})
        EXPECT_TRUE(log.contains(std::string("vlMainMenuView: no node tagged ") + tag)) << tag;
    EXPECT_EQ(vlSaves::getRecord(), 400) << "the record still counts";
    EXPECT_TRUE(menu->rewardLabels.empty());

    // Sharing with no button to wait on, and the answers, touch nothing that is not there.
    host.answer = true;
    ASSERT_TRUE(tap("vkBtn"));
    EXPECT_EQ(host.only({"postVK"}).size(), 1u);
    Java_com_hovnik_vlNDKSocialConnector_postVKComplited(nullptr, nullptr);
    // The points depend on the new record and the post, not on the label: 400 are paid though no
    // reward label was ever made.
    EXPECT_EQ(vlSaves::getScores(), 400);
    // A full second is longer than the 0.7 s blink interval, so the blink comes due with no label
    // to show or hide.
    menu->update(1);

    // Play in a controller that holds no battle: counted, the menu goes, nothing starts.
    vlSaves::setCountSession(3);
    // Cleared so that the message about the battle can only come from this tap.
    log.clear();
    ASSERT_TRUE(tap("startBtn"));
    EXPECT_EQ(vlSaves::getCountSession(), 4);
    EXPECT_TRUE(log.contains("vlMainMenuView: no battle to start"));
    frames(1);
    EXPECT_FALSE(onStack(menu));
}

TEST_F(MainMenuTest, AHudAndAPauseDialogWithoutABattleLogAndStayPut) {
    sltest::LogLines log;
    vlGameView* hud = show(vlGameView::create());
    ASSERT_NE(hud, nullptr);
    ASSERT_TRUE(tap("pauseBtn"));
    EXPECT_TRUE(log.contains("vlGameView: no battle to pause"));
    frames(1);
    EXPECT_EQ(topView(), hud) << "no dialog over nothing";

    vlPauseView* dialog = show(vlPauseView::create());
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(tap("restartBtn"));
    EXPECT_TRUE(log.contains("vlPauseView: no battle to restart"));
    frames(1);
    // The dialog closes even when there is nothing to restart, so a new one is made for the next
    // button.
    EXPECT_FALSE(onStack(dialog));
    dialog = show(vlPauseView::create());
    ASSERT_TRUE(tap("menuBtn"));
    EXPECT_TRUE(log.contains("vlPauseView: no battle to leave"));
    frames(2);
    auto* menu = dynamic_cast<vlMainMenuView*>(topView());
    ASSERT_NE(menu, nullptr) << "the menu still comes";
    // -1 is the value of a menu that was given no score, so it opens as at launch and not as a
    // results screen.
    EXPECT_EQ(menu->lastScore, -1) << "with no result";
}

}  // namespace
