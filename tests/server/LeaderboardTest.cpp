// The boards read straight from the storage (SQLite, or PostgreSQL with SL_TEST_STORAGE):
// players whose bests tie, beat their own, fall in different weeks and days and spread over
// the ranges of scores the ranks are counted in, every board read whole, top first and around
// each of its players at several lengths, against the same board worked out here from the
// battles alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>  // timegm
#include <map>
#include <tuple>

#include "Periods.h"
#include "Storage.h"
#include "TestDatabase.h"

namespace {

long long at(int year, int month, int day, int hour) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    return (long long)timegm(&t) * 1000;
}

struct Battle {
    std::string player, run;
    long long score, atMs;
};

// A board worked out from the battles: each player's best (the earlier of equal ones), best
// first, then the earlier, then by player; a rank is one more than the players above.
std::vector<server::BoardEntry> expectedBoard(const std::vector<Battle>& battles, const std::string& kind,
                                              long long start) {
    std::map<std::string, server::BoardEntry> best;
    for (const Battle& b : battles) {
        if (server::periodStart(kind, b.atMs) != start) continue;
        auto it = best.find(b.player);
        if (it == best.end() || b.score > it->second.score)
            best[b.player] = {0, b.player, "", b.run, b.score, b.atMs};
    }
    std::vector<server::BoardEntry> rows;
    for (auto& [player, entry] : best) rows.push_back(entry);
    std::sort(rows.begin(), rows.end(), [](const server::BoardEntry& a, const server::BoardEntry& b) {
        return std::make_tuple(-a.score, a.atMs, a.player) < std::make_tuple(-b.score, b.atMs, b.player);
    });
    for (server::BoardEntry& row : rows)
        row.rank = 1 + std::count_if(rows.begin(), rows.end(),
                                     [&](const server::BoardEntry& o) { return o.score > row.score; });
    return rows;
}

std::string describe(const std::vector<server::BoardEntry>& rows) {
    std::string text;
    for (const server::BoardEntry& r : rows)
        text += std::to_string(r.rank) + ". " + r.player + " " + std::to_string(r.score) + " @" +
                std::to_string(r.atMs) + " " + r.run + "\n";
    return text;
}

TEST(Leaderboards, RanksWithTiesAndPeriodsAreTheBoardsOwn) {
    SL_NEED_DATABASE();
    servertest::TestDatabase database;
    std::string error;
    std::unique_ptr<server::Storage> storage = server::openStorage(database.address(), 2, error);
    ASSERT_TRUE(storage) << error;

    // Two weeks; the second week's Monday and Tuesday are two days of it.
    const long long week1 = at(2027, 1, 5, 10), week1Later = at(2027, 1, 7, 9);
    const long long monday = at(2027, 1, 11, 8), mondayLater = at(2027, 1, 11, 20),
                    tuesday = at(2027, 1, 12, 7);
    // Scores on both sides of the edges of the ranges the ranks are counted in (64, 4,096
    // and 262,144 scores wide), and ties among them.
    struct Run {
        int player;
        long long atMs;
        std::vector<long long> scores;
    } runs[] = {
        {0, week1, {50}},        {1, week1, {50}},       {2, week1, {30, 64}},    {3, week1Later, {64}},
        {4, week1Later, {50}},   {0, monday, {40}},      {1, monday, {4096}},     {5, monday, {63}},
        {6, monday, {4095}},     {7, monday, {262144}},  {2, mondayLater, {64}},  {8, mondayLater, {262143}},
        {9, mondayLater, {0}},   {10, mondayLater, {0}}, {3, tuesday, {70}},      {4, tuesday, {262144}},
        {11, tuesday, {64}},     {5, tuesday, {63, 10}}, {12, tuesday, {300000}}, {9, tuesday, {4095}},
        {13, tuesday, {262144}}, {0, tuesday, {40}},     {14, tuesday, {64}},
    };
    std::vector<std::string> players;
    for (int i = 0; i < 15; ++i) {
        players.push_back("player" + std::string(1, char('a' + i)));
        ASSERT_TRUE(storage->addPlayer(players.back(), "hash" + std::to_string(i), week1));
    }
    std::vector<Battle> battles;
    int runCount = 0;
    for (const Run& r : runs) {
        const std::string id = "run" + std::to_string(++runCount);
        ASSERT_TRUE(storage->addRun(id, players[size_t(r.player)], "replay", r.atMs));
        const std::optional<server::ClaimedRun> claimed = storage->claimRun("test", r.atMs, 60000);
        ASSERT_TRUE(claimed && claimed->id == id);
        server::Verdict verdict;
        verdict.verified = true;
        for (long long score : r.scores) {
            verdict.battles.push_back({score, 60});
            battles.push_back({players[size_t(r.player)], id, score, r.atMs});
        }
        ASSERT_TRUE(storage->finishRun(id, "test", verdict, r.atMs));
    }

    const std::vector<std::pair<std::string, long long>> boards = {
        {"all", 0},
        {"week", server::periodStart("week", week1)},
        {"week", server::periodStart("week", monday)},
        {"day", server::periodStart("day", week1)},
        {"day", server::periodStart("day", monday)},
        {"day", server::periodStart("day", tuesday)},
    };
    auto same = [](const std::vector<server::BoardEntry>& a, const std::vector<server::BoardEntry>& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
            return x.rank == y.rank && x.player == y.player && x.score == y.score && x.atMs == y.atMs &&
                   x.run == y.run;
        });
    };
    for (const auto& [kind, start] : boards) {
        const std::vector<server::BoardEntry> whole = expectedBoard(battles, kind, start);
        ASSERT_GE(whole.size(), 3u) << kind << " " << start;
        for (int limit : {1, 2, 3, 5, 100}) {
            SCOPED_TRACE(kind + " from " + std::to_string(start) + ", " + std::to_string(limit) + " rows");
            const std::vector<server::BoardEntry> top(
                whole.begin(), whole.begin() + std::min<size_t>(whole.size(), size_t(limit)));
            const std::vector<server::BoardEntry> read =
                storage->leaderboard(kind, start, limit, std::nullopt);
            EXPECT_TRUE(same(read, top)) << "read:\n" << describe(read) << "expected:\n" << describe(top);
            for (size_t at = 0; at < whole.size(); ++at) {
                const size_t first = at > size_t(limit / 2) ? at - size_t(limit / 2) : 0;
                const std::vector<server::BoardEntry> window(
                    whole.begin() + long(first),
                    whole.begin() + long(std::min(whole.size(), first + size_t(limit))));
                const std::vector<server::BoardEntry> around =
                    storage->leaderboard(kind, start, limit, whole[at].player);
                EXPECT_TRUE(same(around, window)) << "around " << whole[at].player << ", read:\n"
                                                  << describe(around) << "expected:\n"
                                                  << describe(window);
            }
            // A player with no battle on this board is shown the top rows.
            EXPECT_TRUE(same(storage->leaderboard(kind, start, limit, std::string("nobody")), top));
        }
    }
}

}  // namespace
