// The golden replays: short recordings of the autopilot (a first start with the tutorial,
// a battle with several bonuses, a battle at the highest levels, a battle lost with pauses and
// the background on the way) and the reports their replay wrote when they were made. Each is replayed and its
// report must come out the same to the byte, so any change of the battle's behaviour shows here. When a
// change is meant, tools/golden/rerecord.py records them again and prints how the reports changed. Each also
// carries the digest of the content as it is, as a score server requires.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "ContentDigest.h"
#include "ReplayFile.h"
#include "RunProgram.h"

namespace {

using hosttest::readFile;

class GoldenReplay : public ::testing::TestWithParam<std::string> {};

TEST_P(GoldenReplay, ReplaysToItsReport) {
    const std::string name = GetParam();
    const std::string data = std::string(SL_TEST_DATA_DIR) + "/" + name;
    const std::string expected = readFile(data + ".json");
    ASSERT_FALSE(expected.empty()) << "no report " << data << ".json";
    sltest::TempDir out("sl-golden");
    hosttest::ProgramResult run = hosttest::runProgram(
        SL_SEARCHLIGHT_EXE, {"--headless", "--replay", data + ".rpl", "--report", out.file("r.json")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readFile(out.file("r.json")), expected)
        << "the battle behaves differently: if that is meant, run tools/golden/rerecord.py and commit "
           "what it writes (its diff of the reports goes with the change)";
    // The balance simulator plays without drawing; so must the battle.
    run = hosttest::runProgram(SL_SEARCHLIGHT_EXE, {"--headless", "--no-drawing", "--replay", data + ".rpl",
                                                    "--report", out.file("undrawn.json")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readFile(out.file("undrawn.json")), expected) << "drawing changed the battle";
}

TEST_P(GoldenReplay, CarriesTheContentsDigest) {
    const std::string file = std::string(SL_TEST_DATA_DIR) + "/" + GetParam() + ".rpl";
    const host::ReplayReadResult read = host::readReplay(file);
    ASSERT_TRUE(read.ok) << file << ": " << read.error;
    const std::string now = host::contentDigest(SL_CONTENT_DIR);
    ASSERT_FALSE(now.empty());
    EXPECT_EQ(read.replay.header.contentDigest, now)
        << file << " was recorded with content of digest " << read.replay.header.contentDigest
        << ", and the content's is " << now
        << " now: a score server refuses it. If the battle plays as before (the other tests here pass), run "
           "tools/golden/rerecord.py --stamp, which writes the new digest into the golden replays' headers "
           "and changes nothing else, and commit them with the content; if it does not, run "
           "tools/golden/rerecord.py";
}

// What the lost battle is there for: the parts of a run the openings never reach.
TEST(GoldenLostBattle, HoldsWhatTheOpeningsNeverReach) {
    const std::string data = std::string(SL_TEST_DATA_DIR) + "/lost-battle";
    const host::ReplayReadResult read = host::readReplay(data + ".rpl");
    ASSERT_TRUE(read.ok) << read.error;
    std::set<std::string> kinds;
    for (const host::ReplayEntry& e : read.replay.entries) {
        if (!e.isInput()) continue;
        switch (e.input.kind) {
            case eng::InputEvent::Kind::Key:
                kinds.insert("key");
                break;
            case eng::InputEvent::Kind::Focus:
                kinds.insert(e.input.focused ? "focus gained" : "focus lost");
                break;
            case eng::InputEvent::Kind::Background:
                kinds.insert("background");
                break;
            case eng::InputEvent::Kind::Foreground:
                kinds.insert("foreground");
                break;
            case eng::InputEvent::Kind::Touches:
                kinds.insert("touch");
                break;
        }
    }
    EXPECT_EQ(kinds, (std::set<std::string>{"background", "focus gained", "focus lost", "foreground", "key",
                                            "touch"}));
    const nlohmann::json report = nlohmann::json::parse(readFile(data + ".json"));
    ASSERT_EQ(report["battles"].size(), 1u) << report.dump();
    const nlohmann::json& battle = report["battles"][0];
    EXPECT_GT(battle["floorsLost"].get<int>(), 0);
    // Lost before the run's end, which shows the results.
    EXPECT_LT(battle["seconds"].get<double>() + 5, report["sceneSeconds"].get<double>());
    for (const char* bonus : {"fighter", "shield", "bomb"})
        EXPECT_GT(battle["bonuses"].value(bonus, 0), 0) << bonus;
}

INSTANTIATE_TEST_SUITE_P(Golden, GoldenReplay,
                         ::testing::Values("first-battle", "bonuses", "top-levels", "lost-battle"),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string n = info.param;
                             for (char& c : n) c = c == '-' ? '_' : c;
                             return n;
                         });

}  // namespace
