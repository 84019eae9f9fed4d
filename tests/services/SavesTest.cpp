// Saved settings: defaults of a fresh install, write-through, score arithmetic and
// persistence across a restart. Every scenario runs in a child process with its own save
// folder, because the shared store is opened once per process, the way the game opens it;
// this process never opens it.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

#include "ChildProcess.h"
#include "EngineTest.h"  // TempDir
#include "eng/KeyValueStore.h"
#include "eng/Log.h"
#include "services/vlSaves.h"

namespace {

using sltest::ChildResult;

// Runs `body` in a fresh child whose shared store lives in `saveDir`; the child reports the
// text `body` returns. With `killAfter`, the child is killed right after `body` (no clean exit).
ChildResult runChild(const std::string& saveDir, const std::function<std::string()>& body,
                     bool killAfter = false) {
    return sltest::runChild(
        [&] {
            eng::setLogToStderr(false);
            eng::KeyValueStore::setSaveDirectory(saveDir);
            return body();
        },
        killAfter);
}

std::string everything() {
    return std::to_string(vlSaves::getMusicOn()) + " " + std::to_string(vlSaves::getSoundOn()) + " " +
           std::to_string(vlSaves::getRecord()) + " " + std::to_string(vlSaves::getScores()) + " " +
           std::to_string(vlSaves::getHouseLevel()) + " " + std::to_string(vlSaves::getGunLevel()) + " " +
           std::to_string(vlSaves::getSupportLevel()) + " " + std::to_string(vlSaves::getCountSession());
}

class SavesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(dir.empty()); }
    sltest::TempDir folder{"sl-saves"};
    const std::string& dir = folder.path();
};

TEST_F(SavesTest, FreshInstallReadsSoundAndMusicOnAndEverythingElseZero) {
    ChildResult r = runChild(dir, everything);
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.output, "1 1 0 0 0 0 0 0");
}

TEST_F(SavesTest, EverySetterIsReadBackFromItsOwnKey) {
    ChildResult r = runChild(dir, [] {
        vlSaves::setMusicOn(false);
        vlSaves::setSoundOn(false);
        vlSaves::setRecord(1200);
        vlSaves::setScore(345);
        vlSaves::setHouseLevel(2);
        vlSaves::setGunLevel(3);
        vlSaves::setSupportLevel(4);
        vlSaves::setCountSession(5);
        auto& store = eng::KeyValueStore::shared();
        // The keys the rest of the game (and older saves) know.
        std::string keys =
            std::to_string(store.getBool("isMusic", true)) + std::to_string(store.getBool("isSound", true)) +
            " " + std::to_string(store.getInt("Record", 0)) + " " +
            std::to_string(store.getInt("Scores", 0)) + " " + std::to_string(store.getInt("HouseLevel", 0)) +
            std::to_string(store.getInt("GunLevel", 0)) + std::to_string(store.getInt("SupportLevel", 0)) +
            std::to_string(store.getInt("CountSession", 0));
        return everything() + " | " + keys;
    });
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.output, "0 0 1200 345 2 3 4 5 | 00 1200 345 2345");
}

// The buzz when a floor falls: on for a fresh install, switched in its own key.
TEST_F(SavesTest, VibrationIsOnAtFirstAndKeptInItsOwnKey) {
    ChildResult r = runChild(dir, [] {
        std::string seen = std::to_string(vlSaves::getVibrationOn());
        vlSaves::setVibrationOn(false);
        auto& store = eng::KeyValueStore::shared();
        seen +=
            std::to_string(vlSaves::getVibrationOn()) + std::to_string(store.getBool("isVibration", true));
        vlSaves::setVibrationOn(true);
        return seen + std::to_string(store.getBool("isVibration", false));
    });
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.output, "1001");
}

// The aim and the flashes are kept once read, and follow every change all the same: through
// their setters, through the store itself (as a replay's settings are written), and when the
// saves move to another folder.
TEST_F(SavesTest, TheAimAndTheFlashesFollowEveryChangeOfTheStore) {
    sltest::TempDir other{"sl-saves-other"};
    ChildResult r = runChild(dir, [&] {
        auto& store = eng::KeyValueStore::shared();
        auto both = [] {
            return std::to_string(vlSaves::getDirectAim()) + std::to_string(vlSaves::getFewerFlashes());
        };
        std::string seen = both();
        vlSaves::setDirectAim(true);
        seen += " " + both();
        vlSaves::setFewerFlashes(true);
        seen += " " + both();
        store.setBool("isDirectAim", false);
        seen += " " + both();
        store.remove("isFewerFlashes");
        seen += " " + both();
        vlSaves::setDirectAim(true);
        eng::KeyValueStore::setSaveDirectory(other.path());  // a fresh folder: the defaults
        seen += " " + both();
        eng::KeyValueStore::setSaveDirectory(dir);
        return seen + " " + both();
    });
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.output, "00 10 11 01 00 00 10");
}

TEST_F(SavesTest, AddScoreAddsAndSubtracts) {
    ChildResult r = runChild(dir, [] {
        vlSaves::addScore(50);
        vlSaves::addScore(70);
        std::string up = std::to_string(vlSaves::getScores());
        vlSaves::addScore(-200);
        return up + " " + std::to_string(vlSaves::getScores());
    });
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.output, "120 -80");
}

TEST_F(SavesTest, AddScoreStopsAtTheEndsOfItsRange) {
    ChildResult r = runChild(dir, [] {
        std::string out;
        vlSaves::setScore(INT_MAX - 10);
        vlSaves::addScore(50);
        out += std::to_string(vlSaves::getScores() == INT_MAX);
        vlSaves::addScore(INT_MAX);
        out += std::to_string(vlSaves::getScores() == INT_MAX);
        vlSaves::addScore(-5);
        out += std::to_string(vlSaves::getScores() == INT_MAX - 5);
        vlSaves::setScore(INT_MIN + 3);
        vlSaves::addScore(-4);
        out += std::to_string(vlSaves::getScores() == INT_MIN);
        vlSaves::addScore(INT_MIN);
        out += std::to_string(vlSaves::getScores() == INT_MIN);
        return out;
    });
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.output, "11111");
}

TEST_F(SavesTest, SettingsSurviveAKilledProcess) {
    ChildResult writer = runChild(
        dir,
        [] {
            vlSaves::setSoundOn(false);
            vlSaves::setRecord(777);
            vlSaves::addScore(42);
            vlSaves::setGunLevel(2);
            vlSaves::setCountSession(9);
            return std::string("written");
        },
        /*killAfter=*/true);
    ASSERT_TRUE(writer.killed);
    ASSERT_EQ(writer.output, "written");

    ChildResult reader = runChild(dir, everything);
    ASSERT_TRUE(reader.exited);
    EXPECT_EQ(reader.output, "1 0 777 42 0 2 0 9");
}

}  // namespace
