// The web host's stores in the browser's storage: the leaderboard's ranks, ties, kept rows,
// names and boards, the analytics ring, and both where the storage keeps nothing. Runs in the WebAssembly
// tests (under Node, with node_storage.js for the storage).
#include <emscripten/emscripten.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineTest.h"
#include "StoredAnalytics.h"
#include "StoredLeaderboard.h"

using host::LeaderboardEntry;
using host::StoredAnalytics;
using host::StoredLeaderboard;

namespace {

// clang-format off
EM_JS(void, storage_quota, (int characters), {
    globalThis.localStorage.quota = characters < 0 ? Infinity : characters;
});
// clang-format on

// Every test gets stores of its own: paths no other test uses.
std::string freshPath(const std::string& name) {
    static int count = 0;
    return "/stored-services-test/" + std::to_string(++count) + "/" + name;
}

std::vector<std::string> players(const std::vector<LeaderboardEntry>& entries) {
    std::vector<std::string> names;
    for (const LeaderboardEntry& e : entries) names.push_back(std::to_string(e.rank) + " " + e.player);
    return names;
}

}  // namespace

TEST(StoredLeaderboard, BestFirstTiesInReportOrderAndKeptAcrossPages) {
    const std::string path = freshPath("leaderboard");
    {
        StoredLeaderboard board(path);
        ASSERT_TRUE(board.open());
        // clang-format off
        struct Report { const char* player; int score; long long time; } reports[] = {
            {"ann", 300, 1}, {"bob", 500, 2}, {"cid", 300, 3}, {"dan", -5, 4}, {"eve", 500, 5},
        };
        // clang-format on
        for (const Report& r : reports) EXPECT_TRUE(board.report("best", r.player, r.score, r.time));
        EXPECT_TRUE(board.report("other", "zed", 9999, 6));
    }
    StoredLeaderboard reopened(path);  // a later visit of the page
    const std::vector<LeaderboardEntry> best = reopened.top("best", 10);
    EXPECT_EQ(players(best), (std::vector<std::string>{"1 bob", "2 eve", "3 ann", "4 cid", "5 dan"}));
    ASSERT_EQ(best.size(), 5u);
    EXPECT_EQ(best[0].score, 500);
    EXPECT_EQ(best[0].time, 2);
    EXPECT_EQ(best[4].score, -5);
    EXPECT_EQ(players(reopened.top("best", 2)), (std::vector<std::string>{"1 bob", "2 eve"}));
    EXPECT_EQ(players(reopened.top("other", 10)), (std::vector<std::string>{"1 zed"}));
    EXPECT_TRUE(reopened.top("never reported", 10).empty());
}

TEST(StoredLeaderboard, KeepsTheBestRowsOnlyAndCleanNames) {
    StoredLeaderboard board(freshPath("leaderboard"));
    for (int i = 0; i < int(StoredLeaderboard::kKeptRows) + 20; ++i) board.report("b", "p", i, i);
    const std::vector<LeaderboardEntry> kept = board.top("b", 1000);
    ASSERT_EQ(kept.size(), StoredLeaderboard::kKeptRows);
    EXPECT_EQ(kept.front().score, int(StoredLeaderboard::kKeptRows) + 19);
    EXPECT_EQ(kept.back().score, 20) << "the lowest went";

    // A name cannot break a row; boards whose names differ only in what escaping hides
    // stay apart.
    board.report("tab\there", "line\nbreak\tand tab", 7, 1);
    board.report("tab\\there", "other", 8, 1);
    const std::vector<LeaderboardEntry> tabbed = board.top("tab\there", 10);
    ASSERT_EQ(tabbed.size(), 1u);
    EXPECT_EQ(tabbed[0].player, "linebreakand tab");
    EXPECT_EQ(tabbed[0].score, 7);
    EXPECT_EQ(players(board.top("tab\\there", 10)), (std::vector<std::string>{"1 other"}));
}

TEST(StoredAnalytics, RecordsInOrderAndTheRingKeepsTheLatest) {
    StoredAnalytics analytics(freshPath("analytics"));
    EXPECT_TRUE(analytics.record("logEvent", {std::string("Upgrade"), std::string("Gun\tlvl"), int32_t(3)}));
    std::vector<std::string> records = analytics.records();
    ASSERT_EQ(records.size(), 1u);
    const std::string& line = records[0];
    // "YYYY-MM-DDTHH:MM:SSZ<TAB>logEvent<TAB>Upgrade<TAB>Gun\tlvl<TAB>3"
    ASSERT_GT(line.size(), 21u);
    EXPECT_EQ(line[10], 'T');
    EXPECT_EQ(line.substr(19), "Z\tlogEvent\tUpgrade\tGun\\tlvl\t3");

    for (int i = 0; i < StoredAnalytics::kKeptRecords + 4; ++i)
        analytics.record("logViewShowed", {std::string("view") + std::to_string(i)});
    records = analytics.records();
    ASSERT_EQ(records.size(), size_t(StoredAnalytics::kKeptRecords));
    // The first record and the first four views went.
    const auto endsWith = [](const std::string& text, const std::string& end) {
        return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
    };
    EXPECT_TRUE(endsWith(records.front(), "\tlogViewShowed\tview4")) << records.front();
    EXPECT_TRUE(endsWith(records.back(), "\tview" + std::to_string(StoredAnalytics::kKeptRecords + 3)))
        << records.back();
}

TEST(StoredServices, AStorageThatKeepsNothingIsSaidOnceAndAnswersNothing) {
    storage_quota(0);  // as some private modes: every write refused
    sltest::LogLines log;
    StoredLeaderboard board(freshPath("leaderboard"));
    StoredAnalytics analytics(freshPath("analytics"));
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(board.open());
        EXPECT_FALSE(board.report("best", "Player", 10, 1));
        EXPECT_TRUE(board.top("best", 10).empty());
        EXPECT_FALSE(analytics.record("logEvent", {}));
        EXPECT_TRUE(analytics.records().empty());
    }
    storage_quota(-1);
    EXPECT_EQ(log.count("leaderboard: cannot keep scores in /stored-services-test/"), 1u);
    EXPECT_EQ(log.count("analytics: cannot keep records in /stored-services-test/"), 1u);
}
