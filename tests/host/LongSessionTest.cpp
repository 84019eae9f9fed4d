// A long session, in the process: the autopilot plays from the main menu with the battle's clock
// moved far along first, where a float clock's last digit is a second or more. The battle must
// still end (the bombs meet the houses), with points for the aircraft the light brought down, and
// the next one start, as from a fresh start.
#include <gtest/gtest.h>

#include <string>

#include "Autopilot.h"
#include "PlayKit.h"
#include "battle/vlGameSceneBly.h"
#include "screens/vlGameViewController.h"
#include "services/vlSaves.h"

namespace {

// A battle at the lowest levels lasts about six minutes; twenty is plenty.
constexpr int kBattleFrames = 20 * 60 * 60;

class LongSessionTest : public playkit::PlayTest, public ::testing::WithParamInterface<double> {
protected:
    vlViewController* makeController() override { return vlGameViewController::create(); }
    void TearDown() override {
        driver().setInputSource(nullptr);
        playkit::PlayTest::TearDown();
    }
    vlGameSceneBly* battle() const {
        auto* game = dynamic_cast<vlGameViewController*>(controller());
        return game ? game->getGameScene() : nullptr;
    }
    /// Runs frames until `done` holds, at most `limit`; whether it came.
    template <class Done>
    bool framesUntil(Done done, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            frames(1);
        }
        return done();
    }
};

TEST_P(LongSessionTest, BattlesFarAlongTheClockEndWithPoints) {
    frames(1);  // the battle and the menu come in
    vlGameSceneBly* scene = battle();
    ASSERT_NE(scene, nullptr);
    scene->advanceClock(GetParam());
    host::Autopilot pilot(false);
    driver().setInputSource(&pilot);

    auto battleRuns = [&] { return scene->isRunning() && !scene->isTutorialShown(); };
    ASSERT_TRUE(framesUntil(battleRuns, 20 * 60)) << "the autopilot started a battle";
    const int pointsBefore = vlSaves::getScores();
    int score = 0;
    const bool ended = framesUntil(
        [&] {
            if (scene->isRunning()) score = scene->getScore();
            return !scene->isRunning();
        },
        kBattleFrames);
    ASSERT_TRUE(ended) << "the battle still ran after " << kBattleFrames / 3600 << " minutes of frames, at "
                       << score << " points";
    // An autopilot battle at these levels scores hundreds; a clock that no longer moves in
    // small steps gives far fewer kills or none.
    EXPECT_GE(score, 150);
    EXPECT_EQ(vlSaves::getScores() - pointsBefore, score) << "the battle's points were saved";
    EXPECT_TRUE(framesUntil(battleRuns, 20 * 60)) << "the next battle started";
}

// 2^23 s, where a float's last digit is a whole second, and 2^26 s, where it is eight.
INSTANTIATE_TEST_SUITE_P(ClockAt, LongSessionTest, ::testing::Values(8388608.0, 67108864.0),
                         [](const ::testing::TestParamInfo<double>& info) {
                             return std::to_string(static_cast<long long>(info.param)) + "s";
                         });

}  // namespace
