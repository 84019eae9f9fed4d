// The autopilot, run as a user runs the program: from a fresh start it gets past the menu
// and the tutorial and holds a battle clearly longer than a player who presses Play and then
// does nothing; its recording replays to the same report; with upgrades on it spends the
// points it has on the cheapest levels first before it plays.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ReplayFile.h"
#include "RunProgram.h"
#include "eng/KeyValueStore.h"
#include "screens/vlPrices.h"

namespace {

using hosttest::readFile;

hosttest::ProgramResult runHost(const std::vector<std::string>& args) {
    return hosttest::runProgram(SL_SEARCHLIGHT_EXE, args);
}

// The first number after `"key": ` in `json` from `from` on; -1 when there is none.
double numberAfter(const std::string& json, const std::string& key, size_t from = 0) {
    const size_t at = json.find("\"" + key + "\": ", from);
    if (at == std::string::npos) return -1;
    return std::stod(json.substr(at + key.size() + 4));
}

// The text of battle `index` (0 first) in a report; empty when there is none.
std::string battle(const std::string& json, size_t index) {
    size_t at = json.find("\"battles\": [");
    for (size_t i = 0; at != std::string::npos && i <= index; ++i) at = json.find("{\"score\"", at + 1);
    if (at == std::string::npos) return {};
    return json.substr(at, json.find('}', json.find("\"savedAfter\"", at)) - at + 1);
}

class AutopilotRun : public ::testing::Test {
protected:
    sltest::TempDir dir{"sl-autopilot"};
    std::string file(const std::string& name) const { return dir.file(name); }
};

TEST_F(AutopilotRun, HoldsABattleClearlyLongerThanAPlayerWhoDoesNothing) {
    // Three minutes of play from a first start: the menu, the tutorial, the battle (an idle
    // player's battle can last well over a minute, and the autopilot must hold twice as long).
    hosttest::ProgramResult pilot =
        runHost({"--headless", "--autoplay", "--frames", "10800", "--save-dir", file("saves"), "--record",
                 file("pilot.rpl"), "--report", file("pilot.json")});
    ASSERT_EQ(pilot.status, 0) << pilot.err;
    const std::string report = readFile(file("pilot.json"));
    const std::string fought = battle(report, 0);
    ASSERT_FALSE(fought.empty()) << "the autopilot started a battle:\n" << report;
    EXPECT_GT(numberAfter(fought, "score"), 0) << fought;
    EXPECT_GT(numberAfter(fought, "bomber") + numberAfter(fought, "bigBomber"), 0) << fought;
    // The kills the report saw are the points the battle credited: 3 for a heavy bomber, 2 for a
    // bomber or a dive bomber, 1 for a fighter, none for a bomb. What the bomb bonus's blast
    // brings down is a kill that credits nothing, so after a blast the points can only be fewer.
    auto kills = [&](const char* kind) { return std::max(0.0, numberAfter(fought, kind)); };
    const double worth =
        3 * kills("bigBomber") + 2 * kills("bomber") + 2 * kills("divingBomber") + kills("fighter");
    const bool blasted = numberAfter(fought, "bomb", fought.find("\"bonuses\"")) > 0;
    if (blasted)
        EXPECT_LE(numberAfter(fought, "score"), worth) << fought;
    else
        EXPECT_EQ(numberAfter(fought, "score"), worth) << fought;

    // The same start, but the player stops touching once the battle is under way: the
    // recording up to the autopilot's first drag on the sky.
    host::ReplayReadResult read = host::readReplay(file("pilot.rpl"));
    ASSERT_TRUE(read.ok) << read.error;
    host::Replay idle = read.replay;
    const auto firstDrag =
        std::find_if(idle.entries.begin(), idle.entries.end(), [](const host::ReplayEntry& e) {
            return e.isInput() && e.input.kind == eng::InputEvent::Kind::Touches &&
                   e.input.phase == eng::TouchPhase::Moved;
        });
    ASSERT_NE(firstDrag, idle.entries.end());
    const unsigned long long dragFrame = firstDrag->frame;
    idle.entries.erase(std::find_if(idle.entries.begin(), idle.entries.end(),
                                    [&](const host::ReplayEntry& e) { return e.frame >= dragFrame; }),
                       idle.entries.end());
    {
        std::ofstream out(file("idle.rpl"), std::ios::binary);
        out << host::formatReplay(idle);
    }
    hosttest::ProgramResult nobody = runHost(
        {"--headless", "--replay", file("idle.rpl"), "--battles", "1", "--report", file("idle.json")});
    ASSERT_EQ(nobody.status, 0) << nobody.err;
    const std::string lost = battle(readFile(file("idle.json")), 0);
    ASSERT_NE(lost.find("\"ended\": true"), std::string::npos)
        << "the idle player lost within three minutes:\n"
        << lost;
    EXPECT_EQ(numberAfter(lost, "score"), 0) << lost;

    const double held = numberAfter(fought, "seconds"), idleHeld = numberAfter(lost, "seconds");
    EXPECT_GT(held, 2 * idleHeld) << "autopilot " << held << " s, nobody " << idleHeld << " s";
    EXPECT_GT(held, idleHeld + 30);

    // What the autopilot did is a replay like any other.
    ASSERT_EQ(runHost({"--headless", "--replay", file("pilot.rpl"), "--report", file("again.json")}).status,
              0);
    EXPECT_EQ(readFile(file("again.json")), report);
}

// --battles N ends the run once the N-th battle has ended: N battles in the report, all ended.
TEST_F(AutopilotRun, StopsOnceTheBattlesAskedForHaveEnded) {
    hosttest::ProgramResult run = runHost({"--headless", "--no-drawing", "--autoplay", "--battles", "2",
                                           "--save-dir", file("saves"), "--report", file("two.json")});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string report = readFile(file("two.json"));
    EXPECT_FALSE(battle(report, 1).empty()) << report;
    EXPECT_TRUE(battle(report, 2).empty()) << "no third battle:\n" << report;
    for (size_t i = 0; i < 2; ++i)
        EXPECT_NE(battle(report, i).find("\"ended\": true"), std::string::npos) << battle(report, i);
}

// From 2500 points, and from exactly the price of the cheapest first level (which it buys).
TEST_F(AutopilotRun, WithUpgradesItSpendsItsPointsCheapestFirstThenPlays) {
    for (const int total : {2500, std::min({getHouseCost(1), getGunCost(1), getSupportCost(1)})}) {
        SCOPED_TRACE(total);
        const std::string saveDir = file("saves" + std::to_string(total));
        std::filesystem::create_directory(saveDir);
        {
            eng::KeyValueStore saves(saveDir + "/settings.sqlite");
            saves.setInt("Scores", total);
            saves.setInt("CountSession", 20);  // past the tutorial
        }
        hosttest::ProgramResult run = runHost({"--headless", "--autoplay-upgrades", "--frames", "900",
                                               "--save-dir", saveDir, "--report", file("r.json")});
        ASSERT_EQ(run.status, 0) << run.err;
        const std::string report = readFile(file("r.json"));
        const size_t end = report.find("\"savedAtEnd\"");
        ASSERT_NE(end, std::string::npos) << report;
        const int house = int(numberAfter(report, "HouseLevel", end)),
                  gun = int(numberAfter(report, "GunLevel", end));
        const int support = int(numberAfter(report, "SupportLevel", end)),
                  left = int(numberAfter(report, "Scores", end));
        EXPECT_GT(house + gun + support, 0) << report;
        const std::string played = battle(report, 0);
        ASSERT_FALSE(played.empty()) << "then it played:\n" << report;
        // The run's end ends the battle it was playing, whose points are credited as a reset credits them.
        const int credited = int(numberAfter(played, "score"));
        int spent = 0;
        for (int l = 1; l <= house; ++l) spent += getHouseCost(l);
        for (int l = 1; l <= gun; ++l) spent += getGunCost(l);
        for (int l = 1; l <= support; ++l) spent += getSupportCost(l);
        EXPECT_EQ(left, total - spent + credited) << report;
        // Nothing it could still pay is left unbought.
        const int cheapestLeft =
            std::min({house < kMaxHouseLevel ? getHouseCost(house + 1) : 1 << 30,
                      gun < kMaxGunLevel ? getGunCost(gun + 1) : 1 << 30,
                      support < kMaxSupportLevel ? getSupportCost(support + 1) : 1 << 30});
        EXPECT_GT(cheapestLeft, total - spent) << report;
        EXPECT_NE(played.find("\"ended\": true"), std::string::npos) << "ended by the run's end:\n" << report;
    }
}

}  // namespace
