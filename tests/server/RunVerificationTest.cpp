// The score server verifies runs by playing them again: the golden replays uploaded through
// the API come out verified with the scores of their reports; a file changed by hand, a
// header that claims more than the player has, other content, a run too long or too costly
// are rejected with a reason; a player's runs must follow each other.
#include <gtest/gtest.h>

#include "ReplayFile.h"
#include "ServerKit.h"

namespace {

using servertest::json;
using servertest::Server;

// The replay with its closing digest made to match again after a change.
std::string resealed(const std::string& text, const std::function<void(host::Replay&)>& change) {
    host::ReplayReadResult read = host::parseReplay(text);
    EXPECT_TRUE(read.ok) << read.error;
    change(read.replay);
    return host::formatReplay(read.replay);
}

void expectBattlesOf(const json& verdict, const json& report) {
    ASSERT_EQ(verdict["status"], "verified") << verdict.dump();
    ASSERT_EQ(verdict["battles"].size(), report["battles"].size()) << verdict.dump();
    for (size_t i = 0; i < report["battles"].size(); ++i) {
        EXPECT_EQ(verdict["battles"][i]["score"], report["battles"][i]["score"]) << i;
        EXPECT_DOUBLE_EQ(verdict["battles"][i]["seconds"].get<double>(),
                         report["battles"][i]["seconds"].get<double>());
    }
}

class Verification : public servertest::SharedServer {};

TEST_F(Verification, GoldenRunsAreVerifiedWithTheScoresOfTheirReports) {
    // Uploaded at once, so that they are verified side by side.
    const std::vector<std::string> names = {"first-battle", "bonuses", "top-levels", "lost-battle"};
    std::vector<std::string> runs;
    for (const std::string& name : names) {
        const std::string replay = servertest::goldenReplay(name);
        const servertest::Player player = server->newPlayer();
        // The later two start from a player's progress a long way in: the operator moves it in.
        server->setProgress(player, servertest::headerSettings(replay));
        runs.push_back(server->upload(player, replay));
    }
    for (size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        expectBattlesOf(server->verdict(runs[i]), servertest::goldenReport(names[i]));
    }
}

struct Tampering {
    const char* name;
    std::function<std::string(const std::string&)> change;
    const char* reason;  // a part of the rejection's reason
};

class RejectedRun : public Verification, public ::testing::WithParamInterface<Tampering> {};

TEST_P(RejectedRun, IsRejectedWithItsReason) {
    const std::string replay = GetParam().change(servertest::goldenReplay("first-battle"));
    const json verdict = server->verdict(server->upload(server->newPlayer(), replay));
    EXPECT_EQ(verdict["status"], "rejected") << verdict.dump();
    EXPECT_NE(verdict.value("reason", "").find(GetParam().reason), std::string::npos) << verdict.dump();
    EXPECT_TRUE(verdict["battles"].empty()) << verdict.dump();
}

std::string moveOneTouch(const std::string& text) {
    std::string out = text;
    const size_t at = out.find("input 21 touch began 0 43.92282 511.27502");
    EXPECT_NE(at, std::string::npos);
    out.replace(at, std::string("input 21 touch began 0 43.92282").size(), "input 21 touch began 0 400.5");
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    Tampered, RejectedRun,
    ::testing::Values(Tampering{"OneTouchMoved", moveOneTouch, "do not match its digest"},
                      Tampering{"LevelsRaised",
                                [](const std::string& t) {
                                    return resealed(t, [](host::Replay& r) {
                                        r.header.settings.emplace_back("GunLevel", "4");
                                        r.header.settings.emplace_back("HouseLevel", "6");
                                    });
                                },
                                "not where the player's verified runs left it"},
                      Tampering{"OtherContent",
                                [](const std::string& t) {
                                    return resealed(t, [](host::Replay& r) {
                                        r.header.contentDigest = "0123456789abcdef";
                                    });
                                },
                                "recorded with other content"},
                      Tampering{"Cut", [](const std::string& t) { return t.substr(0, t.size() / 2); },
                                "truncated"},
                      Tampering{"LongerThanARunMayLast",
                                [](const std::string& t) {
                                    return resealed(t, [](host::Replay& r) {
                                        r.frames =
                                            (unsigned long long)(host::Replay::kMaxSceneSeconds * 60) + 120;
                                    });
                                },
                                "longer than a replay may be"},
                      Tampering{"NotAReplay", [](const std::string&) { return std::string("GIF89a"); },
                                "not a Searchlight replay"}),
    [](const ::testing::TestParamInfo<Tampering>& info) { return std::string(info.param.name); });

TEST_F(Verification, TheScoresAreTheServersOwnReplay) {
    // A touch moved with the digest made to match is a different run, not a damaged one: it is
    // verified with whatever the game's own replay of it gives, which is what playing it here says.
    const std::string replay = resealed(servertest::goldenReplay("first-battle"), [](host::Replay& r) {
        for (host::ReplayEntry& e : r.entries)
            if (e.isInput() && e.input.kind == eng::InputEvent::Kind::Touches && e.frame >= 400)
                e.input.touches[0] = eng::Touch(e.input.touches[0].getId(), eng::Vec2(700, 300));
    });
    const json report = servertest::localReport(replay);
    ASSERT_TRUE(report.is_object());
    ASSERT_NE(report["battles"][0]["score"], servertest::goldenReport("first-battle")["battles"][0]["score"])
        << "the changed run must score otherwise for this test to tell";
    expectBattlesOf(server->verdict(server->upload(server->newPlayer(), replay)), report);
}

TEST_F(Verification, APlayersRunsMustFollowEachOther) {
    // Two sessions of one player, one after the other in one save folder.
    sltest::TempDir dir("sl-server-chain");
    for (const char* name : {"a.rpl", "b.rpl"}) {
        const hosttest::ProgramResult rec = hosttest::runProgram(
            SL_SEARCHLIGHT_EXE, {"--headless", "--no-drawing", "--autoplay", "--frames", "900", "--save-dir",
                                 dir.file("saves"), "--record", dir.file(name)});
        ASSERT_EQ(rec.status, 0) << rec.err;
    }
    const std::string first = hosttest::readFile(dir.file("a.rpl")),
                      second = hosttest::readFile(dir.file("b.rpl"));

    // Uploaded together: the second waits for the first, then starts where it ended.
    const servertest::Player player = server->newPlayer();
    const std::string a = server->upload(player, first), b = server->upload(player, second);
    EXPECT_EQ(server->verdict(a)["status"], "verified");
    EXPECT_EQ(server->verdict(b)["status"], "verified") << server->verdict(b).dump();

    // The board shows the best battle of the two sessions.
    long long best = -1;
    for (const std::string& run : {a, b}) {
        const json verdict = server->verdict(run);
        for (const json& battle : verdict["battles"]) best = std::max(best, battle["score"].get<long long>());
    }
    auto board = server->client().Get(("/v1/leaderboard?limit=1&around=" + player.id).c_str());
    ASSERT_TRUE(board && board->status == 200);
    const json entries = json::parse(board->body)["entries"];
    ASSERT_EQ(entries.size(), 1u) << board->body;
    EXPECT_EQ(entries[0]["player"], player.id);
    EXPECT_EQ(entries[0]["score"], best);

    // The first session again does not start where the second ended.
    const json again = server->verdict(server->upload(player, first));
    EXPECT_EQ(again["status"], "rejected");
    EXPECT_NE(again.value("reason", "").find("not where the player's verified runs left it"),
              std::string::npos)
        << again.dump();

    // Nor does the second for a player who never played the first.
    const json skipped = server->verdict(server->upload(server->newPlayer(), second));
    EXPECT_EQ(skipped["status"], "rejected") << skipped.dump();
}

TEST(Migrations, TheBoardsOfBattlesStoredBeforeThemAreFilledAtStart) {
    SL_NEED_DATABASE();
    auto first = std::make_unique<Server>();
    const std::shared_ptr<servertest::TestDatabase> database = first->database();
    auto play = [&](const servertest::Player& player, const std::string& replay) {
        first->setProgress(player, servertest::headerSettings(replay));
        ASSERT_EQ(first->verdict(first->upload(player, replay))["status"], "verified");
    };
    // One player beats its own best (22, then 51), one stays at 22, one scores less than both:
    // the board built as the battles came must rank them as the one built from all of them.
    const servertest::Player improver = first->newPlayer(), steady = first->newPlayer(),
                             last = first->newPlayer();
    play(improver, servertest::goldenReplay("first-battle"));
    play(improver, servertest::goldenReplay("bonuses"));
    play(steady, servertest::goldenReplay("first-battle"));
    sltest::TempDir dir("sl-server-short");
    const hosttest::ProgramResult rec = hosttest::runProgram(
        SL_SEARCHLIGHT_EXE, {"--headless", "--no-drawing", "--autoplay", "--frames", "600", "--save-dir",
                             dir.file("saves"), "--record", dir.file("short.rpl")});
    ASSERT_EQ(rec.status, 0) << rec.err;
    play(last, hosttest::readFile(dir.file("short.rpl")));
    // Each board whole, and the one row of each player read around it (its rank worked out alone).
    auto boardOf = [&](const Server& s) {
        std::string boards;
        for (const char* period : {"all", "week", "day"}) {
            std::vector<std::string> queries = {""};
            for (const servertest::Player* p : {&improver, &steady, &last})
                queries.push_back("&limit=1&around=" + p->id);
            for (const std::string& query : queries) {
                auto res = s.client().Get((std::string("/v1/leaderboard?period=") + period + query).c_str());
                EXPECT_TRUE(res && res->status == 200);
                boards += res ? res->body + "\n" : "";
            }
        }
        return boards;
    };
    const std::string before = boardOf(*first);
    ASSERT_NE(before.find("\"rank\":3"), std::string::npos) << before;
    first->kill(SIGKILL);
    first.reset();
    // Back to the schema before the boards were kept: the next start brings them back from the battles.
    database->query("DROP TABLE board_score_ranges", true);
    database->query("DROP TABLE board_scores", true);
    database->query("DROP TABLE bests", true);
    database->query("DELETE FROM schema_version WHERE version >= 2", true);
    Server second({}, database);
    EXPECT_EQ(boardOf(second), before);
}

TEST(VerificationBudget, ARunPastItsCpuBudgetOrItsTimeIsRejected) {
    SL_NEED_DATABASE();
    // The most frames a replay may have (two hours at 240 a second): many seconds of CPU.
    const std::string longRun = resealed(servertest::goldenReplay("first-battle"), [](host::Replay& r) {
        r.entries.clear();
        r.header.frameTime = 1.0f / 240;
        r.frames = host::Replay::maxFrames(r.header.frameTime);
    });
    {
        Server cpuBound({"--cpu-seconds", "1"});
        const json verdict = cpuBound.verdict(cpuBound.upload(cpuBound.newPlayer(), longRun));
        EXPECT_EQ(verdict["status"], "rejected");
        EXPECT_NE(verdict.value("reason", "").find("CPU budget of 1 s"), std::string::npos) << verdict.dump();
    }
    Server timeBound({"--timeout-seconds", "0.3"});
    const json verdict = timeBound.verdict(timeBound.upload(timeBound.newPlayer(), longRun));
    EXPECT_EQ(verdict["status"], "rejected");
    EXPECT_NE(verdict.value("reason", "").find("took longer than 0.3 s"), std::string::npos)
        << verdict.dump();
}

}  // namespace
