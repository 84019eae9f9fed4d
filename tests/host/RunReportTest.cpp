// The run report's counting rules, with the game played through its window: a kill is an
// enemy or a bomb that lived after one frame and not after the next (a bomb shot down counts
// under "bomb", a crate shot open is no kill), none counts while the tutorial is up, and a
// battle's seconds are the frames the game ran, not the time it spent in the background.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "PlayKit.h"
#include "RunReport.h"
#include "app/vlApplication.h"
#include "battle/FlyingType.h"
#include "battle/vlAirplane.h"
#include "battle/vlBonusParachute.h"
#include "battle/vlBullet.h"
#include "battle/vlGameSceneBly.h"
#include "eng/Platform.h"
#include "screens/vlGameViewController.h"
#include "services/vlSaves.h"

namespace {

using Kills = std::map<std::string, int>;

class RunReportTest : public playkit::PlayTest {
protected:
    vlViewController* makeController() override { return vlGameViewController::create(); }

    vlGameSceneBly* battle() const {
        auto* game = dynamic_cast<vlGameViewController*>(controller());
        return game ? game->getGameScene() : nullptr;
    }
    /// Runs `count` frames, the report watching after each as the program's loop does.
    void play(int count) {
        for (int i = 0; i < count; ++i) {
            frames(1);
            report.afterFrame();
        }
    }
    /// Plays from the main menu: the Play button, and the first frame of the battle.
    void startBattle() {
        play(1);  // the battle and the menu come in
        ASSERT_TRUE(find("startBtn"));
        queueTap("startBtn");
        play(1);
        ASSERT_TRUE(battle()->isRunning());
        ASSERT_EQ(report.battles().size(), 1u);
    }
    /// Puts `flying` in the battle and lets the report see it alive; then, in the next frame,
    /// takes its last hit point at the end of the battle's step, where the light's damage
    /// falls. The report's kills after that frame.
    Kills shootDown(vlFlying* flying) {
        battle()->addGameObject(flying, 100);
        play(1);
        frames(1);
        flying->setHealth(0);
        report.afterFrame();
        return report.battles().back().kills;
    }

    host::RunReport report;
    vlApplication app;  // hears the trips to the background from the frame driver
};

TEST_F(RunReportTest, BombsShotDownCountAsKillsOfTheirOwnAndCratesDoNot) {
    vlSaves::setCountSession(10);  // no tutorial
    startBattle();
    const float H = driver().getWinSize().height, W = driver().getWinSize().width;
    EXPECT_EQ(shootDown(vlBullet::create(eng::Vec2(W / 2, H * 0.8f), {0, -10})), (Kills{{"bomb", 1}}));
    vlBonusParachute* crate = vlBonusParachute::create();
    crate->setPosition(eng::Vec2(W / 3, H * 0.8f));
    EXPECT_EQ(shootDown(crate), (Kills{{"bomb", 1}})) << "a crate is opened, not killed";
    vlAirplane* fighter = vlAirplane::create(FlyingFighter);
    EXPECT_EQ(shootDown(fighter), (Kills{{"bomb", 1}, {"fighter", 1}}));
    play(3);
    EXPECT_EQ(report.battles().back().kills, (Kills{{"bomb", 1}, {"fighter", 1}})) << "a kill counts once";
}

TEST_F(RunReportTest, NothingShotDownWhileTheTutorialIsUpCounts) {
    vlSaves::setCountSession(0);  // a new player: the tutorial comes with the first battle
    startBattle();
    ASSERT_TRUE(battle()->isTutorialShown());
    EXPECT_EQ(shootDown(vlAirplane::create(FlyingBomber)), Kills{});

    queueTap(eng::Vec2(100, 100));  // any touch closes the tutorial
    play(1);
    ASSERT_FALSE(battle()->isTutorialShown());
    EXPECT_EQ(shootDown(vlAirplane::create(FlyingBomber)), (Kills{{"bomber", 1}}));
}

TEST_F(RunReportTest, TimeInTheBackgroundIsNoBattleTime) {
    vlSaves::setCountSession(10);
    startBattle();
    const double start = report.battles().back().seconds;
    play(60);
    EXPECT_NEAR(report.battles().back().seconds - start, 1.0, 1e-3);

    platform().queueEvent(eng::PlatformEvent::EnterBackground);
    play(1);
    const double away = report.battles().back().seconds;
    const double sceneAway = report.sceneSeconds();
    play(120);  // two seconds of frames while the game is elsewhere
    EXPECT_NEAR(report.battles().back().seconds, away, 1e-9);
    EXPECT_NEAR(report.sceneSeconds(), sceneAway, 1e-9);
    EXPECT_EQ(report.frames(), 183u) << "every frame is counted as run";

    platform().queueEvent(eng::PlatformEvent::EnterForeground);
    play(61);
    // Back again: the frame of the return and the sixty after it (the first a restarted
    // clock's tiny step, or a whole one), never the two seconds away.
    EXPECT_NEAR(report.battles().back().seconds - away, 1.0, 1.0 / 60 + 1e-3);
    EXPECT_TRUE(battle()->isRunning());
}

}  // namespace
