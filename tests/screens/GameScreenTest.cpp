// The game as a player sees it, played through the window on the game's own controller:
// launch (the battle under the main menu), play (the HUD, the tutorial for new players, the
// play count), pause and resume (the battle's clock stands still between), restart and back
// to the menu with the points of the interrupted battle saved once, losing a battle to the
// bombs with its result and a new record, the HUD letting other fingers aim the searchlight,
// and the keys and the window's focus doing what the buttons do; the game closed during a
// battle, and a play count at the top of its range.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "PlayKit.h"
#include "app/vlApplication.h"
#include "battle/vlBattleEvent.h"
#include "battle/vlBattleHud.h"
#include "battle/vlBattleScreens.h"
#include "battle/vlBullet.h"
#include "battle/vlGameSceneBly.h"
#include "battle/vlHouseBlock.h"
#include "battle/vlScreenScale.h"
#include "eng/Audio.h"
#include "eng/FileSystem.h"
#include "eng/InputEvent.h"
#include "eng/KeyValueStore.h"
#include "framework/vlGameObject.h"
#include "screens/vlGameScreens.h"
#include "screens/vlGameView.h"
#include "screens/vlGameViewController.h"
#include "screens/vlMainMenuView.h"
#include "screens/vlPauseView.h"
#include "screens/vlSettings.h"
#include "screens/vlTutorial.h"
#include "screens/vlUpgradeMenu.h"
#include "services/vlLocalize.h"
#include "services/vlSaves.h"
#include "ui/vlFocusRing.h"
#include "ui/vlScaleButton.h"

namespace {

using playkit::spinnersUnder;
using playkit::Texts;

// Strings are looked up at the time of the check, so an expectation follows whichever language the
// localizer is using.
std::string L(const std::string& key) { return vlLocalize::instance().getStr(key); }

/// The entries of `all` that start with `prefix`.
Texts starting(const Texts& all, const std::string& prefix) {
    Texts out;
    // rfind started at position 0 can match only at the very front, so a line that holds the
    // prefix further on is not taken. Order and duplicates are kept, which lets tests count how
    // often something was reported.
    for (const std::string& line : all)
        if (line.rfind(prefix, 0) == 0) out.push_back(line);
    return out;
}

class GameScreenTest : public playkit::PlayTest {
protected:
    vlViewController* makeController() override { return vlGameViewController::create(); }
    void SetUp() override {
        PlayTest::SetUp();
        frames(1);  // the battle and the menu come in
    }

    // Gives null when the controller is of another class; battle() and hud() hand that null on, so
    // a test that needs one of them has to check before using it.
    vlGameViewController* game() const { return dynamic_cast<vlGameViewController*>(controller()); }
    vlGameSceneBly* battle() const { return game() ? game()->getGameScene() : nullptr; }
    // Null means that the topmost view is of another kind, so comparing the result with null is a
    // test of what the player has in front of him.
    template <class T>
    T* top() const {
        return dynamic_cast<T*>(topView());
    }
    // Goes through the whole stack, covered and hidden views included. A count of 0 therefore
    // shows that a screen has left, not just that something covers it, and a count of 1 shows that
    // it was not pushed twice.
    template <class T>
    int countOnStack() const {
        return static_cast<int>(std::count_if(controller()->views.begin(), controller()->views.end(),
                                              [](vlView* v) { return dynamic_cast<T*>(v) != nullptr; }));
    }
    // The HUD is reached through the battle, not through the stack. Comparing topView() with it
    // thus proves that the view on top is the one this battle reports to.
    vlGameView* hud() const {
        return battle() ? dynamic_cast<vlGameView*>(battle()->getGameView()) : nullptr;
    }

    /// Plays as an experienced player (no tutorial): the battle runs under its HUD.
    void startBattle() {
        vlSaves::setCountSession(10);
        ASSERT_TRUE(tap("startBtn"));
        ASSERT_TRUE(battle()->isRunning());
        ASSERT_NE(top<vlGameView>(), nullptr);
    }
    /// Bombs dropped over every house with floors left, two seconds a round, until the town
    /// has none (at most 20 rounds); `afterRound` hears each round's end.
    void bombTheTownUntilTheBattleIsLost(const std::function<void(int round)>& afterRound = {}) {
        const float H = driver().getWinSize().height;
        for (int round = 0; round < 20 && battle()->isRunning(); ++round) {
            for (vlHouseBlock* house : battle()->ground().getHouses()) {
                if (house->getFloorsCount() == 0) continue;
                const eng::Vec2 top = house->getTopPos();
                battle()->addGameObject(
                    vlBullet::create(eng::Vec2(top.x, std::min(top.y + 0.05f * H, H)), {0, -150}), 100);
            }
            for (int f = 0; f < 120 && battle()->isRunning(); ++f) frames(1);
            if (afterRound) afterRound(round);
        }
    }
    /// Pauses the running battle with the HUD's button.
    void pauseBattle() {
        ASSERT_TRUE(tap("pauseBtn"));
        ASSERT_NE(top<vlPauseView>(), nullptr);
    }
};

// A web page brings the battle's pictures after its first frame: Play pressed before they
// came spins the start button (a second press changes nothing), and the battle starts, once,
// in the frame after they are there.
TEST_F(GameScreenTest, PlayBeforeTheBattlesPicturesCameWaitsForThem) {
    eng::FileSystem& files = eng::FileSystem::instance();
    files.awaitFiles({"Assets/atlas_on_its_way.png"});
    vlSaves::setCountSession(10);
    auto* start = node<vlScaleButton>("startBtn");
    ASSERT_NE(start, nullptr);
    ASSERT_TRUE(tap("startBtn"));
    EXPECT_FALSE(battle()->isRunning());
    EXPECT_NE(top<vlMainMenuView>(), nullptr);
    EXPECT_EQ(spinnersUnder(start), 1);
    EXPECT_FALSE(start->enabled);
    press(eng::Key::Enter);
    frames(60);
    EXPECT_FALSE(battle()->isRunning());
    EXPECT_EQ(spinnersUnder(start), 1);
    EXPECT_EQ(vlSaves::getCountSession(), 10) << "not played yet";

    files.filesArrived();
    frames(1);
    EXPECT_TRUE(battle()->isRunning());
    EXPECT_NE(top<vlGameView>(), nullptr);
    EXPECT_EQ(vlSaves::getCountSession(), 11);
    EXPECT_EQ(countOnStack<vlMainMenuView>(), 0);
}

TEST_F(GameScreenTest, LaunchShowsTheBattleUnderTheMainMenu) {
    ASSERT_NE(battle(), nullptr);
    ASSERT_EQ(controller()->views.size(), 2u);
    EXPECT_NE(top<vlMainMenuView>(), nullptr);
    EXPECT_EQ(controller()->views.back(), battle()) << "the battle at the bottom";
    EXPECT_TRUE(battle()->isVisible());
    EXPECT_FALSE(battle()->isRunning()) << "the demonstration plays";
    EXPECT_EQ(host.analytics(), Texts{"logViewShowed(mainView)"});
    EXPECT_EQ(text("scores"), "0");
    EXPECT_EQ(text("recordScore"), "0");
    EXPECT_FALSE(find("currentScore")->isVisible()) << "no result at launch";
    auto* start = node<vlScaleButton>("startBtn");
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->normalSprite, "start_" + vlLocalize::instance().getCurrentLocal() + ".png");
    EXPECT_EQ(node<vlScaleButton>("soundBtn")->normalSprite, "sound_on.png");
    for (const char* hidden : {"fbBtn", "twBtn"}) {
        EXPECT_FALSE(find(hidden)->isVisible()) << hidden;
        EXPECT_FALSE(node<vlButtonInterface>(hidden)->enabled) << hidden;
    }
    EXPECT_TRUE(find("vkBtn")->isVisible());

    // The menu takes every finger: the searchlight below does not turn.
    const eng::Vec2 aim = battle()->searchlight().getAimPoint();
    tapAt(eng::Vec2(60, 40));
    EXPECT_EQ(battle()->searchlight().getAimPoint(), aim);
}

TEST_F(GameScreenTest, TheMenuShowsTheSavedRecordAndPointsShort) {
    // The saves of an earlier run, read by a new game screen.
    vlSaves::setRecord(1234);
    vlSaves::setScore(20500);
    // The menu on the stack was filled before these saves were written. It is taken away first, so
    // that the labels found by tag are those of the new one.
    controller()->pullView(topView());
    frames(1);
    show(vlMainMenuView::create());
    EXPECT_EQ(text("recordScore"), "1234");
    // 20500 is cut to whole thousands, 20k and not a rounded 21k, while the record of 1234 is
    // still written out in full.
    EXPECT_EQ(text("scores"), "20k");
}

// The aim chosen in the settings: with the direct aim a finger puts the circle where it is
// and the circle follows it, as far as the beam reaches and always above the head.
TEST_F(GameScreenTest, TheDirectAimPutsTheCircleOnTheFingerWithinTheBeamsReach) {
    ASSERT_TRUE(tap("settingsBtn"));
    frames(1);
    ASSERT_TRUE(tap("aimBtn"));
    ASSERT_TRUE(tap("closeBtn"));
    frames(1);
    startBattle();
    const eng::Vec2 head = battle()->searchlight().getProjector()->getPosition();
    const float h = battleWinSize().height;
    const float shortest = vlGameSceneBly::kShortestBeam * h, longest = vlGameSceneBly::kLongestBeam * h;
    // Where the circle must be for a finger at `p`.
    auto expected = [&](eng::Vec2 p) {
        const eng::Vec2 d = p - head;
        const float length = d.length();
        const float l = std::clamp(length, shortest, longest);
        return head + eng::Vec2(d.x / length * l, std::fabs(d.y) / length * l);
    };
    struct Case {
        const char* what;
        eng::Vec2 offset;  // from the head
    };
    const Case cases[] = {
        {"in reach", {-150, 400}},
        {"too near", {10, 20}},
        {"too far", {-380, 0.95f * h}},
        {"below the head", {100, -100}},
    };
    for (const Case& c : cases) {
        const eng::Vec2 p = head + c.offset;
        tapAt(p);
        const eng::Vec2 circle = battle()->searchlight().getCircle()->getPosition();
        EXPECT_NEAR(circle.x, expected(p).x, 0.05f) << c.what;
        EXPECT_NEAR(circle.y, expected(p).y, 0.05f) << c.what;
        EXPECT_GT(circle.y, head.y) << c.what;
    }
    EXPECT_NEAR((battle()->searchlight().getCircle()->getPosition() - head).length(), shortest, 0.05f);
    // A drag: the circle on the finger at every step.
    const std::vector<eng::Vec2> path = {head + eng::Vec2(-200, 300), head + eng::Vec2(-100, 450),
                                         head + eng::Vec2(120, 500)};
    touch(eng::TouchPhase::Began, path[0]);
    for (size_t i = 0; i < path.size(); ++i) {
        if (i) touch(eng::TouchPhase::Moved, path[i]);
        frames(1);
        EXPECT_NEAR(battle()->searchlight().getCircle()->getPosition().x, path[i].x, 0.05f) << i;
        EXPECT_NEAR(battle()->searchlight().getCircle()->getPosition().y, path[i].y, 0.05f) << i;
    }
    touch(eng::TouchPhase::Ended, path.back());
    frames(1);

    // Back to the drag: a finger turns the beam and keeps its length.
    vlSaves::setDirectAim(false);
    const float before = (battle()->searchlight().getCircle()->getPosition() - head).length();
    tapAt(head + eng::Vec2(-150, 400));
    EXPECT_NEAR((battle()->searchlight().getCircle()->getPosition() - head).length(), before, 0.05f);
}

// The music: the menu's at launch, the battle's in a battle, the menu's again after it, below
// the effects; the settings' switch stops and starts it, its volume sets its level.
TEST_F(GameScreenTest, TheMusicFollowsTheScreenAndTheSettings) {
    const eng::RecordingAudioDevice& audio = platform().recordingAudio();
    auto playing = [&](const char* name) { return audio.music().find(name) != std::string::npos; };
    frames(60);
    EXPECT_TRUE(playing("music_menu.mp3")) << audio.music();
    EXPECT_FLOAT_EQ(audio.musicVolume(), vlSaves::kMusicMix);
    EXPECT_LT(audio.musicVolume(), eng::Audio::instance().getEffectsVolume()) << "below the effects";

    startBattle();
    frames(30);
    EXPECT_TRUE(playing("music_menu.mp3")) << "fading out";
    frames(60);
    EXPECT_TRUE(playing("music_battle.mp3")) << audio.music();
    ASSERT_TRUE(tap("pauseBtn"));
    ASSERT_TRUE(tap("menuBtn"));
    frames(90);
    EXPECT_TRUE(playing("music_menu.mp3")) << audio.music();

    ASSERT_TRUE(tap("settingsBtn"));
    frames(1);
    ASSERT_TRUE(tap("musicBtn"));
    frames(60);
    EXPECT_EQ(audio.music(), "") << "switched off";
    ASSERT_TRUE(tap("musicBtn"));
    frames(60);
    EXPECT_TRUE(playing("music_menu.mp3"));
    ASSERT_TRUE(tap("musicVolumeDown"));
    EXPECT_FLOAT_EQ(audio.musicVolume(), 0.9f * vlSaves::kMusicMix);
}

// Sees every input the frame driver delivers.
struct InputLog : eng::InputObserver {
    void inputDelivered(unsigned long long, const eng::InputEvent& event) override {
        events.push_back(event);
    }
    std::vector<eng::InputEvent> events;
};

// The arrow keys in a battle: each press is a short drag of a finger from where the light aims,
// delivered as a finger's touches are; left and right turn the beam, up and down stretch it.
TEST_F(GameScreenTest, TheArrowKeysSwingTheLightAsADragFromTheAimPoint) {
    InputLog log;
    driver().setInputObserver(&log);
    press(eng::Key::Left);
    EXPECT_EQ(log.events.size(), 1u) << "in the main menu an arrow is only a key";
    startBattle();
    const eng::Size win = driver().getWinSize();
    const eng::Vec2 head = battle()->searchlight().getProjector()->getPosition();
    const eng::Vec2 from = battle()->searchlight().getAimPoint();
    const float rotation = battle()->searchlight().getProjector()->getRotation();
    log.events.clear();
    press(eng::Key::Left);
    const eng::Vec2 to = from + eng::Vec2(-vlGameViewController::kKeyStepX * win.width, 0);
    using eng::InputEvent;
    using eng::TouchPhase;
    const int f = vlGameViewController::kKeyFinger;
    const std::vector<InputEvent> expected = {InputEvent::press(eng::Key::Left),
                                              InputEvent::touch(TouchPhase::Began, {eng::Touch(f, from)}),
                                              InputEvent::touch(TouchPhase::Moved, {eng::Touch(f, to)}),
                                              InputEvent::touch(TouchPhase::Moved, {eng::Touch(f, to)}),
                                              InputEvent::touch(TouchPhase::Ended, {eng::Touch(f, to)})};
    EXPECT_TRUE(log.events == expected);
    EXPECT_EQ(battle()->searchlight().getAimPoint(), to);
    EXPECT_LT(battle()->searchlight().getProjector()->getRotation(), rotation) << "turned to the left";
    for (int i = 0; i < 3; ++i) press(eng::Key::Right);
    EXPECT_GT(battle()->searchlight().getProjector()->getRotation(), rotation) << "and past the start to the right";

    const float length = (battle()->searchlight().getCircle()->getPosition() - head).length();
    press(eng::Key::Down);
    EXPECT_NEAR((battle()->searchlight().getCircle()->getPosition() - head).length(),
                length - 2 * vlGameViewController::kKeyStepY * win.height, 0.05f)
        << "as a finger's drag: twice the vertical move";
    press(eng::Key::Up);
    EXPECT_NEAR((battle()->searchlight().getCircle()->getPosition() - head).length(), length, 0.05f);

    // Paused, the keys reach the pause dialog, which has no use for them.
    pauseBattle();
    const eng::Vec2 aim = battle()->searchlight().getAimPoint();
    press(eng::Key::Up);
    EXPECT_EQ(battle()->searchlight().getAimPoint(), aim);
    driver().setInputObserver(nullptr);
}

// Tab moves a ring over the screen's buttons and Enter presses the one it is on: from the
// main menu to the settings, and there the music's switch.
TEST_F(GameScreenTest, TabAndEnterMoveAndPressAFocusRing) {
    vlView* menu = topView();
    vlButtonInterface* settings = node<vlButtonInterface>("settingsBtn");
    ASSERT_NE(settings, nullptr);
    std::vector<vlButtonInterface*> visited;
    for (int i = 0; i < 12 && menu->getFocusedButton() != settings; ++i) {
        press(eng::Key::Tab);
        visited.push_back(menu->getFocusedButton());
        ASSERT_NE(visited.back(), nullptr);
        EXPECT_NE(visited.back()->getChildByTag(vlFocusRing::kTag), nullptr) << "the ring is drawn on it";
        EXPECT_TRUE(visited.back()->isVisible()) << "hidden buttons are passed over";
    }
    ASSERT_EQ(menu->getFocusedButton(), settings);
    for (size_t i = 0; i + 1 < visited.size(); ++i)
        EXPECT_EQ(visited[i]->getChildByTag(vlFocusRing::kTag), nullptr) << "one ring at a time";
    press(eng::Key::Enter);
    frames(1);
    ASSERT_NE(top<vlSettings>(), nullptr) << "Enter pressed the settings button, not Play";
    EXPECT_FALSE(battle()->isRunning());

    vlView* dialog = topView();
    vlButtonInterface* music = node<vlButtonInterface>("musicBtn");
    for (int i = 0; i < 20 && dialog->getFocusedButton() != music; ++i) press(eng::Key::Tab);
    ASSERT_EQ(dialog->getFocusedButton(), music);
    press(eng::Key::Enter);
    EXPECT_FALSE(vlSaves::getMusicOn());
    press(eng::Key::Space);
    EXPECT_TRUE(vlSaves::getMusicOn());
    // Round the ring: back to the first button after the last, past the hidden ones (the
    // buzz's switch on a device without one).
    const size_t count = static_cast<size_t>(std::count_if(
        dialog->buttons.begin(), dialog->buttons.end(), [](vlButtonInterface* b) { return b->isVisible(); }));
    EXPECT_LT(count, dialog->buttons.size());
    for (size_t i = 0; i < count; ++i) press(eng::Key::Tab);
    EXPECT_EQ(dialog->getFocusedButton(), music);
    // Back (Shift+Tab, a pad's d-pad up or left) and forward again.
    press(eng::Key::TabBack);
    vlButtonInterface* before = dialog->getFocusedButton();
    EXPECT_NE(before, music);
    EXPECT_NE(before, nullptr);
    press(eng::Key::Tab);
    EXPECT_EQ(dialog->getFocusedButton(), music);
    EXPECT_EQ(before->getChildByTag(vlFocusRing::kTag), nullptr);
}

// One row of the play-count table. What is expected turns on the count after the tap, playedBefore
// + 1: the tutorial shows at 1 and 9 but no longer at 10, and the count is reported at 10 and 20
// but not at 1, 9 or 11.
struct PlayCase {
    int playedBefore;
    bool tutorial;
    bool countReported;
};

class PlayButtonTest : public GameScreenTest, public ::testing::WithParamInterface<PlayCase> {};

TEST_P(PlayButtonTest, PlayStartsABattleUnderTheHudCountingThePlay) {
    const PlayCase& c = GetParam();
    vlSaves::setCountSession(c.playedBefore);
    // Launch has already reported the menu, so the journal is emptied to leave just what the tap
    // causes.
    host.clear();
    ASSERT_TRUE(tap("startBtn"));

    const int count = c.playedBefore + 1;
    EXPECT_EQ(vlSaves::getCountSession(), count);
    ASSERT_TRUE(battle()->isRunning());
    EXPECT_EQ(battle()->getScore(), 0);
    EXPECT_EQ(countOnStack<vlMainMenuView>(), 0) << "the menu has gone";
    ASSERT_NE(hud(), nullptr);
    EXPECT_TRUE(onStack(hud()));
    EXPECT_EQ(text("scores"), "0");
    // The prefix stops short of the number, so a report with a wrong count is still collected and
    // fails the comparison instead of passing as no report.
    const Texts counted = starting(host.analytics(), "logEvent(GamePlay, CountSession");
    if (c.countReported)
        EXPECT_EQ(counted, Texts{"logEvent(GamePlay, CountSession, " + std::to_string(count) + ", " +
                                 std::to_string(count) + ")"});
    else
        EXPECT_TRUE(counted.empty());
    // The HUD is reported once even when the tutorial covers it straight away.
    EXPECT_EQ(starting(host.analytics(), "logViewShowed(game)").size(), 1u);

    if (!c.tutorial) {
        EXPECT_EQ(topView(), hud());
        EXPECT_EQ(countOnStack<vlTutorial>(), 0);
        return;
    }
    EXPECT_NE(top<vlTutorial>(), nullptr);
    EXPECT_FALSE(hud()->isVisible()) << "covered by the tutorial";
    EXPECT_TRUE(battle()->isTutorialShown());
    // This point aims at no particular button: a touch on the tutorial itself dismisses it. The
    // frame after it gives the stack time to settle before the HUD is looked for on top.
    tapAt(eng::Vec2(300, 500));
    frames(1);
    EXPECT_EQ(topView(), hud());
    EXPECT_TRUE(hud()->isVisible());
    EXPECT_FALSE(battle()->isTutorialShown());
    EXPECT_EQ(starting(host.analytics(), "logViewShowed(game)").size(), 2u) << "shown again";
}

INSTANTIATE_TEST_SUITE_P(Counts, PlayButtonTest,
                         ::testing::Values(PlayCase{0, true, false}, PlayCase{8, true, false},
                                           PlayCase{9, false, true}, PlayCase{10, false, false},
                                           PlayCase{19, false, true}));

TEST_F(GameScreenTest, PauseFreezesTheBattlesClockAndResumeRestartsIt) {
    startBattle();
    frames(5);
    host.clear();
    pauseBattle();
    EXPECT_TRUE(battle()->paused);
    EXPECT_FALSE(hud()->isVisible()) << "the dialog covers the HUD";
    EXPECT_TRUE(battle()->isVisible()) << "the battle stays in sight";
    EXPECT_EQ(host.analytics(), Texts{"logViewShowed(pause)"});
    const float frozen = battle()->getGameTime();
    frames(30);
    EXPECT_FLOAT_EQ(battle()->getGameTime(), frozen);

    // A finger on the dialog away from its buttons reaches nothing below.
    const eng::Vec2 aim = battle()->searchlight().getAimPoint();
    tapAt(eng::Vec2(380, 150));
    EXPECT_EQ(battle()->searchlight().getAimPoint(), aim);
    EXPECT_NE(top<vlPauseView>(), nullptr);

    ASSERT_TRUE(tap("closeBtn"));
    EXPECT_FALSE(battle()->paused);
    EXPECT_EQ(countOnStack<vlPauseView>(), 0);
    EXPECT_EQ(topView(), hud());
    EXPECT_TRUE(hud()->isVisible());
    EXPECT_EQ(starting(host.analytics(), "logViewShowed(game)").size(), 1u);
    frames(10);
    EXPECT_GT(battle()->getGameTime(), frozen);
}

TEST_F(GameScreenTest, TheHudTakesOnlyItsButtonOtherFingersAimTheSearchlight) {
    startBattle();
    const eng::Vec2 aim(200, 600);
    tapAt(aim);
    EXPECT_EQ(battle()->searchlight().getAimPoint(), aim);
    EXPECT_EQ(topView(), hud());
    hud()->setScores(1234);
    EXPECT_EQ(text("scores"), "1234");
    battle()->creditPoints(66);
    EXPECT_EQ(text("scores"), "66") << "the battle's points reach the HUD";
}

// One way out of the pause dialog. Restart rows end before the record is looked at, so `record`
// matters to the menu rows alone.
struct LeaveCase {
    const char* name;
    const char* button;  // on the pause dialog
    int record;          // before the battle
    int points;          // of the battle
    bool doubleTap;      // two fingers in one frame
};

// Lets the test framework print a case by its name in messages instead of as raw bytes.
void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.name; }

class LeaveTest : public GameScreenTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(LeaveTest, TheInterruptedBattlesPointsAreSavedOnce) {
    const LeaveCase& c = GetParam();
    vlSaves::setRecord(c.record);
    // A non-zero start tells saving once from the mistakes around it: 120 points must give 1120,
    // where losing them would leave 1000 and saving them twice would give 1240.
    vlSaves::setScore(1000);
    startBattle();
    battle()->creditPoints(c.points);
    pauseBattle();
    // A new player's count: a restart still shows no tutorial.
    vlSaves::setCountSession(3);
    // Read after startBattle(), which sets a count of its own and adds a play to it.
    const int countBefore = vlSaves::getCountSession();
    host.clear();

    if (c.doubleTap) {
        // Both fingers are queued before the frame runs, so the second lands while the dialog may
        // still be on the stack. It must not save the points or change the screen a second time.
        queueTap(c.button, 0);
        queueTap(c.button, 1);
        frames(1);
    } else {
        ASSERT_TRUE(tap(c.button));
    }
    frames(2);

    EXPECT_EQ(vlSaves::getScores(), 1000 + c.points);
    EXPECT_EQ(vlSaves::getCountSession(), countBefore) << "no play counted";
    EXPECT_FALSE(battle()->paused);
    EXPECT_EQ(countOnStack<vlPauseView>(), 0);
    EXPECT_TRUE(starting(host.analytics(), "logEvent(GamePlay, GameEnd").empty()) << "not lost";

    // The field is a plain character pointer; wrapping it in a string compares the text and not
    // the address.
    if (std::string(c.button) == "restartBtn") {
        EXPECT_TRUE(battle()->isRunning());
        EXPECT_EQ(battle()->getScore(), 0);
        // The restart must not leave the old HUD below a new one.
        EXPECT_EQ(countOnStack<vlGameView>(), 1);
        EXPECT_EQ(topView(), hud()) << "at once, without the tutorial";
        EXPECT_EQ(countOnStack<vlTutorial>(), 0);
        EXPECT_EQ(text("scores"), "0");
        return;
    }
    EXPECT_FALSE(battle()->isRunning());
    EXPECT_EQ(countOnStack<vlGameView>(), 0);
    ASSERT_EQ(countOnStack<vlMainMenuView>(), 1);
    EXPECT_NE(top<vlMainMenuView>(), nullptr);
    EXPECT_TRUE(find("currentScore")->isVisible());
    EXPECT_EQ(text("currentScore"), std::to_string(c.points));
    // Strictly greater: 250 points beat a record of 100 but not one of 500.
    const bool record = c.points > c.record;
    EXPECT_EQ(text("currentScoreStr"), L(record ? "newRecord" : "current"));
    EXPECT_EQ(vlSaves::getRecord(), std::max(c.record, c.points));
    // A double tap must not send the score to the leaderboard twice either.
    EXPECT_EQ(host.only({"reportScore"}).size(), record ? 1u : 0u);
    EXPECT_EQ(text("scores"), std::to_string(1000 + c.points));
    EXPECT_EQ(starting(host.analytics(), "logViewShowed(mainView)").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(PauseButtons, LeaveTest,
                         ::testing::Values(LeaveCase{"restart", "restartBtn", 0, 120, false},
                                           LeaveCase{"restartTwiceInOneFrame", "restartBtn", 0, 120, true},
                                           LeaveCase{"menuWithARecord", "menuBtn", 100, 250, false},
                                           LeaveCase{"menuBelowTheRecord", "menuBtn", 500, 250, false},
                                           LeaveCase{"menuTwiceInOneFrame", "menuBtn", 100, 250, true}),
                         [](const ::testing::TestParamInfo<LeaveCase>& info) {
                             // The name becomes part of the test's name, so it must be unique
                             // among the rows and made of letters, digits and underscores.
                             return std::string(info.param.name);
                         });

TEST_F(GameScreenTest, SoundSwitchedOffInThePauseDialogIsSilentAtOnceAndForTheNextStart) {
    startBattle();
    pauseBattle();
    EXPECT_EQ(node<vlScaleButton>("soundBtn")->normalSprite, "sound_on.png");
    ASSERT_TRUE(tap("soundBtn"));
    EXPECT_FALSE(vlSaves::getSoundOn());
    EXPECT_FLOAT_EQ(eng::Audio::instance().getEffectsVolume(), 0.0f);
    EXPECT_EQ(node<vlScaleButton>("soundBtn")->normalSprite, "sound_off.png");
    // The next start of the game: a new battle takes the saved switch.
    eng::Audio::instance().setEffectsVolume(1);
    // The volume was just put back to 1, so the 0 found after this can only come from creating the
    // battle.
    eng::RefPtr<vlGameSceneBly> next(vlGameSceneBly::create());
    EXPECT_FLOAT_EQ(eng::Audio::instance().getEffectsVolume(), 0.0f);
    ASSERT_TRUE(tap("soundBtn"));
    EXPECT_TRUE(vlSaves::getSoundOn());
    EXPECT_FLOAT_EQ(eng::Audio::instance().getEffectsVolume(), 1.0f);
}

// Bombs dropped over every house with floors left, until the town has none: the bombers win.
TEST_F(GameScreenTest, LosingABattleShowsItsResultAndANewRecord) {
    vlSaves::setRecord(100);
    vlSaves::setScore(40);
    startBattle();
    battle()->creditPoints(340);
    host.clear();
    const int commitsBefore = eng::KeyValueStore::shared().transactionsCommitted();
    bombTheTownUntilTheBattleIsLost();
    ASSERT_FALSE(battle()->isRunning()) << "the last floor fell";
    EXPECT_EQ(battle()->ground().getFloorsLeft(), 7) << "the town is rebuilt for the demonstration";
    frames(2);
    ASSERT_NE(top<vlMainMenuView>(), nullptr);
    EXPECT_EQ(countOnStack<vlGameView>(), 0);
    EXPECT_EQ(text("currentScore"), "340");
    EXPECT_EQ(text("currentScoreStr"), L("newRecord"));
    EXPECT_EQ(colorOf("currentScore"), eng::Color3B(200, 50, 0));
    EXPECT_EQ(colorOf("currentScoreStr"), eng::Color3B(200, 50, 0));
    EXPECT_EQ(text("recordScore"), "100") << "the record beaten, until the next menu";
    EXPECT_EQ(vlSaves::getRecord(), 340);
    EXPECT_EQ(vlSaves::getScores(), 380);
    // Killed between them, the game would keep the points and lose the record.
    EXPECT_EQ(eng::KeyValueStore::shared().transactionsCommitted() - commitsBefore, 1)
        << "the points and the record in one transaction";
    EXPECT_EQ(text("scores"), "380");
    EXPECT_EQ(host.only({"reportScore"}), Texts{"reportScore(leaderbord, 340)"});
    EXPECT_EQ(starting(host.analytics(), "logEvent(GamePlay, GameEnd"),
              Texts{"logEvent(GamePlay, GameEnd, score340, 340)"});
    EXPECT_NE(top<vlMainMenuView>()->rewardLabels.count("vk"), 0u) << "sharing the record pays";
}

// --- the device: the screen kept on, a buzz at every floor lost ------------------------------

struct DeviceCase {
    const char* name;
    bool vibration;  // the saved switch
};

void PrintTo(const DeviceCase& c, std::ostream* os) { *os << c.name; }

class DeviceTest : public GameScreenTest, public ::testing::WithParamInterface<DeviceCase> {};

// The menu lets the screen sleep, Play keeps it on until the battle is lost (or left from the
// pause dialog) and the menu is back; every floor that falls buzzes once, unless switched off.
TEST_P(DeviceTest, ABattleKeepsTheScreenOnAndEveryFloorLostBuzzes) {
    const DeviceCase& c = GetParam();
    vlSaves::setVibrationOn(c.vibration);
    EXPECT_FALSE(platform().isScreenKeptOn()) << "the menu at the launch";
    startBattle();
    EXPECT_TRUE(platform().isScreenKeptOn());
    const int floors = battle()->ground().getFloorsLeft();
    ASSERT_GT(floors, 0);
    bombTheTownUntilTheBattleIsLost([&](int round) {
        if (battle()->isRunning()) {
            EXPECT_TRUE(platform().isScreenKeptOn()) << "round " << round;
        }
    });
    ASSERT_FALSE(battle()->isRunning()) << "the last floor fell";
    frames(2);
    ASSERT_NE(top<vlMainMenuView>(), nullptr);
    EXPECT_FALSE(platform().isScreenKeptOn()) << "the results screen";
    EXPECT_EQ(platform().vibrations(), std::vector<int>(c.vibration ? floors : 0, 60));

    // Left from the pause dialog, the same.
    startBattle();
    EXPECT_TRUE(platform().isScreenKeptOn());
    pauseBattle();
    EXPECT_TRUE(platform().isScreenKeptOn()) << "a paused battle is still a battle";
    ASSERT_TRUE(tap("menuBtn"));
    frames(2);
    ASSERT_NE(top<vlMainMenuView>(), nullptr);
    EXPECT_FALSE(platform().isScreenKeptOn());
}

INSTANTIATE_TEST_SUITE_P(
    Switch, DeviceTest, ::testing::Values(DeviceCase{"vibrationOn", true}, DeviceCase{"vibrationOff", false}),
    [](const ::testing::TestParamInfo<DeviceCase>& info) { return std::string(info.param.name); });

TEST_F(GameScreenTest, ClosingTheGameDuringABattleCreditsItsPointsOnce) {
    vlSaves::setScore(40);
    vlSaves::setRecord(1000);
    startBattle();
    battle()->creditPoints(125);
    sltest::LogLines log;
    vlApplication app;  // what the host tells when the window closes, Ctrl+Q or a signal ends the run
    app.applicationWillTerminate();
    EXPECT_FALSE(battle()->isRunning());
    EXPECT_EQ(vlSaves::getScores(), 165);
    EXPECT_EQ(vlSaves::getRecord(), 1000) << "a reset saves the points only";
    app.applicationWillTerminate();
    EXPECT_EQ(vlSaves::getScores(), 165) << "once";
    EXPECT_EQ(log.count("the game was closed during a battle; its score of 125 was credited"), 1u);

    // Outside a battle there is nothing to credit.
    frames(2);
    app.applicationWillTerminate();
    EXPECT_EQ(vlSaves::getScores(), 165);
    EXPECT_EQ(log.count("was credited"), 1u);
}

TEST_F(GameScreenTest, APlayCountAtTheTopOfItsRangeStaysThereAtPlay) {
    // A damaged store, or a replay's setting line, may hold it.
    vlSaves::setCountSession(INT_MAX);
    ASSERT_TRUE(tap("startBtn"));
    EXPECT_EQ(vlSaves::getCountSession(), INT_MAX);
    ASSERT_TRUE(battle()->isRunning());
    EXPECT_EQ(topView(), hud()) << "no tutorial for a player of so many battles";
    EXPECT_EQ(countOnStack<vlTutorial>(), 0);
}

// --- keys and the window's focus ------------------------------------------------------------

TEST_F(GameScreenTest, EnterAndSpacePlayOnTheMenu) {
    for (eng::Key key : {eng::Key::Enter, eng::Key::Space}) {
        SCOPED_TRACE(static_cast<int>(key));
        // Set anew for each key, so both passes expect the same 11.
        vlSaves::setCountSession(10);
        press(key);
        ASSERT_TRUE(battle()->isRunning());
        EXPECT_EQ(topView(), hud());
        EXPECT_EQ(vlSaves::getCountSession(), 11);
        // Ends the battle at once, without bombs, to bring the menu back for the next key.
        battle()->lose();
        frames(2);
        ASSERT_NE(top<vlMainMenuView>(), nullptr);
    }
    // Twice in one frame: one battle, one play counted.
    vlSaves::setCountSession(10);
    platform().queueKey(eng::Key::Enter);
    // Were the second key to act as well, the count would be 12 and a second HUD might lie on the
    // stack.
    platform().queueKey(eng::Key::Space);
    frames(2);
    EXPECT_EQ(vlSaves::getCountSession(), 11);
    EXPECT_EQ(countOnStack<vlGameView>(), 1);
}

TEST_F(GameScreenTest, EscPausesABattleAndClosesTheDialogOnTop) {
    press(eng::Key::Escape);
    EXPECT_NE(top<vlMainMenuView>(), nullptr) << "nothing to close on the menu";
    ASSERT_TRUE(tap("upgradesBtn"));
    ASSERT_NE(top<vlUpgradeMenu>(), nullptr);
    press(eng::Key::Escape);
    frames(1);
    EXPECT_NE(top<vlMainMenuView>(), nullptr);
    ASSERT_TRUE(tap("settingsBtn"));
    ASSERT_NE(top<vlSettings>(), nullptr);
    press(eng::Key::Escape);
    frames(1);
    EXPECT_NE(top<vlMainMenuView>(), nullptr);

    startBattle();
    press(eng::Key::Escape);
    ASSERT_NE(top<vlPauseView>(), nullptr);
    EXPECT_TRUE(battle()->paused);
    press(eng::Key::Escape);
    EXPECT_EQ(topView(), hud());
    EXPECT_FALSE(battle()->paused);

    // Esc twice in one frame on the HUD: one dialog.
    platform().queueKey(eng::Key::Escape);
    // The second press must neither add a dialog nor close the first: a count of 1 rules out both.
    platform().queueKey(eng::Key::Escape);
    frames(2);
    EXPECT_EQ(countOnStack<vlPauseView>(), 1);
}

TEST_F(GameScreenTest, EscOnTheTutorialDismissesIt) {
    vlSaves::setCountSession(0);
    ASSERT_TRUE(tap("startBtn"));
    ASSERT_NE(top<vlTutorial>(), nullptr);
    // Emptied once the tutorial is up, so the one event counted belongs to its closing.
    bus.clear();
    press(eng::Key::Escape);
    frames(1);
    EXPECT_EQ(topView(), hud());
    EXPECT_EQ(bus.count(EventTutorialClosed), 1);
}

TEST_F(GameScreenTest, MSwitchesTheSoundWhereASoundButtonIsInSight) {
    press(eng::Key::M);
    EXPECT_FALSE(vlSaves::getSoundOn()) << "the menu's switch";
    EXPECT_EQ(node<vlScaleButton>("soundBtn")->normalSprite, "sound_off.png");
    EXPECT_FLOAT_EQ(eng::Audio::instance().getEffectsVolume(), 0.0f);
    startBattle();
    // The sound is off by now, so a press that wrongly got through would show as the switch
    // turning on again.
    press(eng::Key::M);
    EXPECT_FALSE(vlSaves::getSoundOn()) << "the HUD has no sound button";
    pauseBattle();
    EXPECT_EQ(node<vlScaleButton>("soundBtn")->normalSprite, "sound_off.png");
    press(eng::Key::M);
    EXPECT_TRUE(vlSaves::getSoundOn()) << "the pause dialog's switch";
    EXPECT_EQ(node<vlScaleButton>("soundBtn")->normalSprite, "sound_on.png");
    EXPECT_FLOAT_EQ(eng::Audio::instance().getEffectsVolume(), 1.0f);
}

TEST_F(GameScreenTest, LosingTheFocusPausesARunningBattleOnly) {
    focus(false);
    focus(true);
    EXPECT_NE(top<vlMainMenuView>(), nullptr) << "no battle: nothing to pause";
    EXPECT_FALSE(battle()->paused);

    startBattle();
    focus(false);
    frames(1);
    ASSERT_NE(top<vlPauseView>(), nullptr);
    EXPECT_TRUE(battle()->paused);
    focus(true);
    // The focus goes a second time with the dialog already up, which must not stack another one
    // over it.
    focus(false);
    frames(1);
    EXPECT_EQ(countOnStack<vlPauseView>(), 1) << "already paused";
    press(eng::Key::Escape);
    EXPECT_EQ(topView(), hud());

    // Under the tutorial the HUD is out of sight, but the battle runs: it pauses too.
    battle()->lose();
    frames(2);
    // Back to a new player's count after the battle is lost, so that the next Play brings the
    // tutorial.
    vlSaves::setCountSession(0);
    ASSERT_TRUE(tap("startBtn"));
    ASSERT_NE(top<vlTutorial>(), nullptr);
    focus(false);
    frames(1);
    ASSERT_NE(top<vlPauseView>(), nullptr);
    ASSERT_TRUE(tap("closeBtn"));
    EXPECT_NE(top<vlTutorial>(), nullptr) << "the tutorial again";
}

// The lost focus reaches the battle's HUD itself, whichever HUD the battle was given: here
// one of the test's own, with no pause signal of any description behind it.
TEST_F(GameScreenTest, LosingTheFocusAsksTheBattlesOwnHudToPause) {
    struct CountingHud : vlBattleHud {
        void setScores(int n) override { shown = n; }
        void pauseBattle() override { ++pauses; }
        int shown = -1;
        int pauses = 0;
    };
    struct OwnHudScreens : vlBattleScreens {
        vlBattleHud* createHud(vlGameSceneBly*) override { return hud = eng::autoreleased(new CountingHud()); }
        CountingHud* hud = nullptr;
    } screens;
    struct GameScreensAgain {
        ~GameScreensAgain() { vlBattleScreens::install(&vlGameScreens::instance()); }
    } again;  // before `screens` goes, whatever fails
    vlBattleScreens::install(&screens);
    vlSaves::setCountSession(10);
    ASSERT_TRUE(tap("startBtn"));
    ASSERT_NE(screens.hud, nullptr);
    ASSERT_EQ(battle()->getGameView(), screens.hud);
    battle()->creditPoints(2);
    EXPECT_EQ(screens.hud->shown, 2);
    focus(false);
    EXPECT_EQ(screens.hud->pauses, 1);
    EXPECT_FALSE(battle()->paused) << "pausing is the HUD's business";
    focus(true);
    battle()->reset();
    frames(2);
}

// The demonstration under the menu runs at its own pace, not at the pace of the battle
// before it (4 times as fast at 1000 points), whether that battle was left or lost.
TEST_F(GameScreenTest, TheDemonstrationAfterABattleRunsAtItsOwnPace) {
    const float dt = 1.0f / 60;
    auto clockStep = [&] {
        const float before = battle()->getGameTime();
        frames(1);
        return battle()->getGameTime() - before;
    };
    EXPECT_NEAR(clockStep(), dt, 1e-5f) << "the demonstration at launch";
    for (const char* ending : {"menuBtn", "lost"}) {
        SCOPED_TRACE(ending);
        startBattle();
        battle()->creditPoints(1000);
        EXPECT_NEAR(clockStep(), 4 * dt, 1e-5f) << "the battle at 1000 points";
        if (std::string(ending) == "lost") {
            battle()->lose();
        } else {
            pauseBattle();
            ASSERT_TRUE(tap(ending));
        }
        frames(3);
        ASSERT_NE(top<vlMainMenuView>(), nullptr);
        EXPECT_EQ(text("currentScore"), "1000") << "the result still shows the battle's points";
        EXPECT_NEAR(clockStep(), dt, 1e-5f) << "the demonstration";
        EXPECT_FLOAT_EQ(battle()->getTimeCoef(), 1) << "its circle burns as at launch";
        frames(60);
        EXPECT_NEAR(clockStep(), dt, 1e-5f) << "and stays so";
    }
}

// A new player's first battle left from the pause dialog the lost focus opened over the
// tutorial: the overlay goes with that battle. The next battle (Play again, or Restart) has
// at most one overlay, spawns once it is dismissed (or at once after a restart), credits its
// kills and lets a finger aim the searchlight.
class StrandedTutorialTest : public GameScreenTest, public ::testing::WithParamInterface<const char*> {
protected:
    /// Whether an aircraft is spawned within `seconds` of scene time, without a touch.
    bool spawnsWithin(float seconds) {
        std::vector<float> due;
        for (const vlAirplaneTimeApear& entry : battle()->spawnSchedule().getAirplaneTimes()) due.push_back(entry.lastTime);
        const float until = battle()->getGameTime() + seconds;
        while (battle()->getGameTime() < until) {
            frames(1);
            const std::vector<vlAirplaneTimeApear>& now = battle()->spawnSchedule().getAirplaneTimes();
            for (size_t i = 0; i < now.size() && i < due.size(); ++i)
                if (now[i].lastTime != due[i] && !now[i].deferred) return true;
        }
        return false;
    }
    /// Whether a bomber held under the circle is burnt down and credited within 20 s.
    bool aKillIsCredited() {
        eng::RefPtr<vlGameObject> bomber(battle()->addAirplane(FlyingBomber));
        const int before = battle()->getScore();
        for (int f = 0; f < 20 * 60 && battle()->getScore() == before; ++f) {
            battle()->rayLookTo(bomber->getPosition());
            frames(1);
        }
        return battle()->getScore() > before;
    }
};

TEST_P(StrandedTutorialTest, TheTutorialGoesWithTheBattleLeftFromThePauseDialog) {
    const std::string button = GetParam();
    ASSERT_EQ(vlSaves::getCountSession(), 0) << "fresh saves";
    ASSERT_TRUE(tap("startBtn"));
    ASSERT_NE(top<vlTutorial>(), nullptr);
    focus(false);
    frames(1);
    ASSERT_NE(top<vlPauseView>(), nullptr) << "paused over the tutorial";
    focus(true);
    host.clear();
    ASSERT_TRUE(tap(button));
    frames(3);  // the dialog, the HUD and the overlay taken away
    // What comes next is shown once: the overlay going under it does not show it again.
    EXPECT_EQ(starting(host.analytics(), button == "menuBtn" ? "logViewShowed(mainView)" : "logViewShowed(game)").size(),
              1u);

    if (button == "menuBtn") {
        ASSERT_NE(top<vlMainMenuView>(), nullptr);
        EXPECT_EQ(countOnStack<vlTutorial>(), 0) << "no overlay left under the menu";
        EXPECT_FALSE(battle()->isTutorialShown());
        ASSERT_TRUE(tap("startBtn"));
        EXPECT_EQ(countOnStack<vlTutorial>(), 1) << "one overlay, not two stacked";
        ASSERT_NE(top<vlTutorial>(), nullptr);
        EXPECT_FALSE(spawnsWithin(5)) << "the battle waits for the overlay";
        tapAt(eng::Vec2(300, 500));
        frames(1);
    }
    EXPECT_EQ(countOnStack<vlTutorial>(), 0);
    EXPECT_FALSE(battle()->isTutorialShown());
    ASSERT_TRUE(battle()->isRunning());
    EXPECT_EQ(topView(), hud());
    EXPECT_TRUE(spawnsWithin(10)) << "aircraft come";
    EXPECT_TRUE(aKillIsCredited()) << "kills count";
    const eng::Vec2 aim(200, 640);
    tapAt(aim);
    EXPECT_EQ(battle()->searchlight().getAimPoint(), aim) << "a finger aims the searchlight";
}

INSTANTIATE_TEST_SUITE_P(PauseButtons, StrandedTutorialTest, ::testing::Values("menuBtn", "restartBtn"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param).substr(0, std::string(info.param).size() - 3);
                         });

TEST_F(GameScreenTest, WithoutAutoPauseLosingTheFocusLeavesTheBattleRunning) {
    // Set before the battle starts; with the setting left as it was, the same loss of focus brings
    // up the pause dialog, as the test before shows.
    game()->pauseOnFocusLoss = false;
    startBattle();
    focus(false);
    frames(1);
    EXPECT_EQ(topView(), hud());
    EXPECT_FALSE(battle()->paused);
}

}  // namespace
