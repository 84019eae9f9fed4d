// The score server's API apart from verification: players and names, tokens, the
// leaderboards and their queries, the replays of verified runs, analytics batches, health,
// metrics, rate and size limits, and the headers a web page's origin is given.
#include <gtest/gtest.h>

#include <ctime>  // timegm

#include "Periods.h"
#include "ReplayFile.h"  // the largest replay taken
#include "ServerKit.h"
#include "Leaderboards.h"  // the boards' ranks

namespace {

using servertest::json;
using servertest::Player;
using servertest::Server;

// The "Bearer " prefix is required: TokensAreCheckedAndOnlyOpenTheirOwnPlayer shows that the bare
// token gets 401.
httplib::Headers bearer(const Player& p) { return {{"Authorization", "Bearer " + p.token}}; }

// These tests run against one shared server, so players, runs and counters from other tests may be
// present. Each test makes its own players and avoids relying on totals.
class Api : public servertest::SharedServer {};

TEST_F(Api, APlayerGetsAnIdAndATokenThatOnlyItsHashIsKeptOf) {
    const Player p = server->newPlayer();
    EXPECT_EQ(p.id.size(), 16u);
    EXPECT_EQ(p.token.size(), 64u);
    // The database holds neither the token nor anything that contains it.
    const std::string players = server->database()->query("SELECT * FROM players");
    EXPECT_EQ(players.find(p.token), std::string::npos);
    EXPECT_NE(players.find(p.id), std::string::npos) << "the player was not stored where the test looks";
}

struct NameCase {
    const char* name;
    bool accepted;
};

// All the names are sent for the same player, one after another, so a refused name must not get in
// the way of the next request.
TEST_F(Api, NamesAreCheckedBeforeTheyAreShown) {
    const Player p = server->newPlayer();
    const NameCase cases[] = {
        {"Ann", true},
        {"ace_pilot-7.x", true},
        {"Two words", true},
        {"\xD0\x9C\xD0\xB0\xD1\x88\xD0\xB0", true},  // Cyrillic
        {"J\xC3\xBCrgen", true},                     // Latin with a mark
        {"123456789012345678901234", true},          // 24 characters
        {"1234567890123456789012345", false},        // 25
        {"", false},
        {" Ann", false},
        {"Ann ", false},
        {"<script>", false},
        {"a\tb", false},
        {"Robert'); DROP TABLE players;--", false},
        {"\xC3\x28", false},          // not UTF-8
        {"\xF0\x9F\x98\x80", false},  // an emoji
    };
    auto c = server->client();
    for (const NameCase& nc : cases) {
        SCOPED_TRACE(nc.name);
        // Written by hand: a JSON writer would not take the bytes that are not UTF-8.
        std::string escaped;
        // A raw tab inside a JSON string is invalid, and the server could then refuse the body for
        // its syntax instead of for the name. The other bytes go in unchanged, which works as long
        // as no name in the table holds a double quote or a backslash.
        for (char ch : std::string(nc.name)) escaped += ch == '\t' ? std::string("\\t") : std::string(1, ch);
        auto res = c.Put(("/v1/players/" + p.id + "/name").c_str(), bearer(p),
                         "{\"name\": \"" + escaped + "\"}", "application/json");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, nc.accepted ? 200 : 400) << res->body;
        if (!nc.accepted) {
            EXPECT_TRUE(json::parse(res->body).contains("error"));
        }
    }
    // Valid JSON without a "name" key is refused too.
    auto res =
        c.Put(("/v1/players/" + p.id + "/name").c_str(), bearer(p), "{\"nom\": 1}", "application/json");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 400);
}

TEST_F(Api, TokensAreCheckedAndOnlyOpenTheirOwnPlayer) {
    // The second player supplies a token that is valid but belongs to someone else.
    const Player p = server->newPlayer(), other = server->newPlayer();
    auto c = server->client();
    // The name itself is acceptable, so the status depends on the token alone.
    const std::string body = json({{"name", "Mallory"}}).dump();
    const std::string path = "/v1/players/" + p.id + "/name";
    // 401 means that the server cannot tell who is asking: no header, an unknown token, or a real
    // token not sent as Bearer. 403 means that it knows the player, but the path belongs to
    // another one.
    struct Case {
        httplib::Headers headers;
        int status;
    } cases[] = {
        {{}, 401},
        {{{"Authorization", "Bearer " + std::string(64, '0')}}, 401},
        {{{"Authorization", p.token}}, 401},
        {{{"Authorization", "Basic " + p.token}}, 401},
        {bearer(other), 403},
        {bearer(p), 200},
    };
    for (const Case& k : cases) {
        auto res = c.Put(path.c_str(), k.headers, body, "application/json");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, k.status) << res->body;
    }
    // Uploading without a token is refused before the replay matters: this one is a golden run.
    auto upload = c.Post("/v1/runs", servertest::goldenReplay("first-battle"), "text/plain");
    ASSERT_TRUE(upload);
    EXPECT_EQ(upload->status, 401);
    EXPECT_TRUE(json::parse(upload->body).contains("error"));
}

TEST_F(Api, TheLeaderboardShowsEachPlayersBestVerifiedBattle) {
    // Three players with the golden runs.
    std::vector<Player> players;
    for (int i = 0; i < 3; ++i) {
        players.push_back(server->newPlayer());
        auto res = server->client().Put(
            ("/v1/players/" + players.back().id + "/name").c_str(), bearer(players.back()),
            json({{"name", "pilot " + std::to_string(i)}}).dump(), "application/json");
        ASSERT_TRUE(res && res->status == 200);
    }
    // The index ties everything together: player i is called "pilot i", uploads names[i] and owns
    // runs[i].
    const char* names[] = {"first-battle", "bonuses", "top-levels"};
    std::vector<std::string> runs;
    for (int i = 0; i < 3; ++i) {
        const std::string replay = servertest::goldenReplay(names[i]);
        // Done before the upload, so that the server's record of the player agrees with the
        // settings in the replay's header by the time the run is judged.
        server->setProgress(players[i], servertest::headerSettings(replay));
        runs.push_back(server->upload(players[i], replay));
    }
    // The board lists verified battles, so all three verdicts must be in before it is read.
    for (const std::string& r : runs) ASSERT_EQ(server->verdict(r)["status"], "verified");

    auto c = server->client();
    // The runs were uploaded moments ago, so they are expected on the board of each period.
    for (const char* period : {"all", "week", "day"}) {
        SCOPED_TRACE(period);
        auto res = c.Get((std::string("/v1/leaderboard?period=") + period + "&limit=100").c_str());
        ASSERT_TRUE(res && res->status == 200);
        // Stored as a copy, because the parsed document is a temporary that is gone at the end of
        // this line.
        const json entries = json::parse(res->body)["entries"];
        // Other tests of this suite add players of their own: look at these three.
        std::map<std::string, json> mine;
        // The starting values let the first row pass: a score bound far above the real scores and
        // a rank below the first.
        long long lastScore = 1LL << 60, lastRank = 0;
        // Equal neighbours are allowed in both comparisons, since tied players share a rank.
        for (const json& e : entries) {
            EXPECT_LE(e["score"].get<long long>(), lastScore) << "not best first";
            EXPECT_GE(e["rank"].get<long long>(), lastRank);
            lastScore = e["score"];
            lastRank = e["rank"];
            // emplace() keeps the first row seen for a player, which in best-first order is the
            // highest.
            mine.emplace(e["player"], e);
        }
        for (int i = 0; i < 3; ++i) {
            // Must stop the test here, because operator[] on the map would otherwise insert an
            // empty entry for a missing player.
            ASSERT_EQ(mine.count(players[i].id), 1u);
            const json& e = mine[players[i].id];
            EXPECT_EQ(e["score"], servertest::goldenReport(names[i])["battles"][0]["score"]);
            EXPECT_EQ(e["name"], "pilot " + std::to_string(i));
            EXPECT_EQ(e["run"], runs[i]);
            // 20 is the length of a time written like 2027-01-03T10:00:00Z. Just the length is
            // checked, as the moment itself is not known.
            EXPECT_EQ(e["at"].get<std::string>().size(), 20u) << e["at"];
        }
    }

    // Limited, and around a player: that player's row is there.
    auto top = c.Get("/v1/leaderboard?limit=1");
    ASSERT_TRUE(top && top->status == 200);
    EXPECT_EQ(json::parse(top->body)["entries"].size(), 1u);
    auto around = c.Get(("/v1/leaderboard?limit=3&around=" + players[0].id).c_str());
    ASSERT_TRUE(around && around->status == 200);
    bool found = false;
    // Needs a name of its own. In a loop directly over json::parse(...)["entries"], the parsed
    // document could be destroyed before the first pass.
    const json aroundBoard = json::parse(around->body);
    for (const json& e : aroundBoard["entries"]) found |= e["player"] == players[0].id;
    EXPECT_TRUE(found) << around->body;

    // The replay of a verified run is there for anyone to watch, as it was uploaded.
    auto replay = c.Get(("/v1/runs/" + runs[1] + "/replay").c_str());
    ASSERT_TRUE(replay && replay->status == 200);
    EXPECT_EQ(replay->body, servertest::goldenReplay("bonuses"));

    // The limits 0 and 101 lie just outside the accepted range, as 1 and 100 are used above. "5x"
    // shows that characters after a number are not ignored, and "me" is not a player's id.
    for (const char* bad :
         {"/v1/leaderboard?period=year", "/v1/leaderboard?limit=0", "/v1/leaderboard?limit=101",
          "/v1/leaderboard?limit=5x", "/v1/leaderboard?around=me"}) {
        auto res = c.Get(bad);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 400) << bad;
        EXPECT_TRUE(json::parse(res->body).contains("error")) << bad;
    }
}

TEST(Periods, AWeekBeginsOnMondayAndADayAtMidnightUtc) {
    // timegm() reads the fields as UTC, where mktime() would apply the machine's time zone. tm
    // counts years from 1900 and months from 0, hence the two subtractions. The result is in
    // milliseconds: 1970-01-01 05:00 gives 18000000.
    auto at = [](int year, int month, int day, int hour, int minute) {
        std::tm t{};
        t.tm_year = year - 1900;
        t.tm_mon = month - 1;
        t.tm_mday = day;
        t.tm_hour = hour;
        t.tm_min = minute;
        return (long long)timegm(&t) * 1000;
    };
    // A moment exactly on a boundary belongs to the period it begins. In the 1970 row the week
    // starts three days before the epoch, at -259200000, so the calculation must round down and
    // not towards zero.
    struct Case {
        const char* kind;
        long long moment, start;
    } cases[] = {
        {"day", at(2027, 1, 4, 10, 30), at(2027, 1, 4, 0, 0)},
        {"day", at(2027, 1, 4, 0, 0), at(2027, 1, 4, 0, 0)},
        {"week", at(2027, 1, 4, 0, 0), at(2027, 1, 4, 0, 0)},      // a Monday
        {"week", at(2027, 1, 3, 23, 59), at(2026, 12, 28, 0, 0)},  // the Sunday before
        {"week", at(2027, 1, 7, 12, 0), at(2027, 1, 4, 0, 0)},     // the Thursday after
        {"week", at(1970, 1, 1, 5, 0), at(1969, 12, 29, 0, 0)},    // the first Thursday of all
        {"all", at(2027, 1, 7, 12, 0), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(server::periodStart(c.kind, c.moment), c.start) << c.kind << " " << c.moment;
}

TEST(BoardRanks, EqualScoresShareARankAndTheNextRankSkipsThem) {
    // above is how many players rank before the first row, and firstScorePlayers is how many share
    // that row's score, including those outside the window. In the second case the first rank is 3
    // + 1 = 4. Four players have 40 although the window shows two, so the 30s get 3 + 4 + 1 = 8,
    // and the 20 gets 8 + 2 = 10.
    struct Case {
        std::vector<long long> scores;
        long long above, firstScorePlayers;
        std::vector<long long> ranks;
    } cases[] = {
        {{50, 40, 40, 30}, 0, 1, {1, 2, 2, 4}},
        {{40, 40, 30, 30, 20}, 3, 4, {4, 4, 8, 8, 10}},  // a window that begins among tied rows
        {{7}, 0, 1, {1}},
        {{}, 0, 0, {}},
    };
    for (const Case& c : cases) {
        std::vector<server::BoardEntry> rows;
        // The rows differ only in their score; the other fields are fillers.
        for (long long s : c.scores) rows.push_back({0, "p", "", "r", s, 0});
        // Writes the ranks into the rows in place. With no rows there is nothing to fill in.
        server::rankBoardRows(rows, c.above, c.firstScorePlayers);
        std::vector<long long> ranks;
        for (const server::BoardEntry& e : rows) ranks.push_back(e.rank);
        EXPECT_EQ(ranks, c.ranks);
    }
}

TEST_F(Api, UnknownRunsAndTheReplaysOfRejectedRunsAreNotFound) {
    auto c = server->client();
    auto res = c.Get("/v1/runs/0123456789abcdef");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 404);
    EXPECT_TRUE(json::parse(res->body).contains("error"));
    // The upload is taken and gets an id even though the text is no replay. It is turned down
    // later, by the verdict, so the run exists while its replay is not given out.
    const std::string rejected = server->upload(server->newPlayer(), "not a replay\n");
    ASSERT_EQ(server->verdict(rejected)["status"], "rejected");
    res = c.Get(("/v1/runs/" + rejected + "/replay").c_str());
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 404);
    // A path the API does not have also gets a JSON error, not a bare 404.
    res = c.Get("/v1/nothing");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 404);
    EXPECT_TRUE(json::parse(res->body).contains("error"));
}

TEST_F(Api, AnalyticsBatchesAreCheckedAndKept) {
    const Player p = server->newPlayer();
    auto c = server->client();
    // A record is a single line of text with its fields separated by tabs.
    const json good = {{"records",
                        {"2027-01-03T10:00:00Z\tlogViewShowed\tmainView",
                         "2027-01-03T10:00:01Z\tlogEvent\tGamePlay\tGameEnd\tscore22\t22"}}};
    auto res = c.Post("/v1/analytics", bearer(p), good.dump(), "application/json");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 202) << res->body;
    EXPECT_EQ(json::parse(res->body)["accepted"], 2);
    // The batch does not say whose it is, so finding the record under this player's id shows that
    // the player was taken from the token.
    EXPECT_NE(server->database()
                  ->query("SELECT record FROM analytics WHERE player = '" + p.id + "'")
                  .find("score22"),
              std::string::npos);

    // In order: an array instead of an object, a record that is not text, one with a line break,
    // an empty one, 501 records in a batch, and a record of 1025 characters.
    for (const std::string& bad :
         {std::string("[]"), std::string("{\"records\": [1]}"),
          std::string("{\"records\": [\"two\\nlines\"]}"), std::string("{\"records\": [\"\"]}"),
          json({{"records", std::vector<std::string>(501, "x")}}).dump(),
          json({{"records", {std::string(1025, 'x')}}}).dump()}) {
        res = c.Post("/v1/analytics", bearer(p), bad, "application/json");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 400) << bad.substr(0, 60);
    }
    res = c.Post("/v1/analytics", good.dump(), "application/json");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 401);
    // A body past the limit is refused before it is read.
    res = c.Post("/v1/analytics", bearer(p), std::string(300 * 1024, ' '), "application/json");
    ASSERT_TRUE(res);
    // 413 and not 400: a body of blanks would fail as JSON if it got as far as being parsed.
    EXPECT_EQ(res->status, 413);
}

TEST_F(Api, HealthAndMetricsTellWhatHappened) {
    auto c = server->client();
    auto health = c.Get("/healthz");
    ASSERT_TRUE(health && health->status == 200);
    EXPECT_EQ(json::parse(health->body)["status"], "ok");
    // Sent for its effect on the metrics: its 404 is looked for below.
    ASSERT_TRUE(c.Get("/v1/runs/0123456789abcdef"));
    const std::string run = server->upload(server->newPlayer(), servertest::goldenReplay("first-battle"));
    // Waiting for the verdict makes sure that a verification has been counted before the metrics
    // are read.
    ASSERT_EQ(server->verdict(run)["status"], "verified");
    auto metrics = c.Get("/metrics");
    ASSERT_TRUE(metrics && metrics->status == 200);
    const std::string& m = metrics->body;
    // The route label holds ":id" and not the id requested, so requests for different runs share
    // one counter. The search stops before the value because other tests use the same server and
    // the number is not predictable.
    EXPECT_NE(m.find("searchlight_requests_total{route=\"GET /v1/runs/:id\",status=\"404\"} "),
              std::string::npos)
        << m;
    EXPECT_NE(m.find("searchlight_requests_total{route=\"POST /v1/runs\",status=\"202\"} "),
              std::string::npos)
        << m;
    // The exact count is unknown for the same reason, so the check is that it is not 0.
    EXPECT_EQ(m.find("searchlight_runs_total{verdict=\"verified\"} 0\n"), std::string::npos) << m;
    EXPECT_NE(m.find("searchlight_queue_length "), std::string::npos) << m;
    EXPECT_EQ(m.find("searchlight_verification_seconds_count 0\n"), std::string::npos) << m;
}

TEST(ApiLimits, AnAddressAndAPlayerHaveRateLimits) {
    SL_NEED_DATABASE();
    // A server of its own, so the low limits do not disturb other tests and the request counts
    // below are exact.
    Server server({"--requests-per-minute", "8", "--runs-per-minute", "2"});
    const Player p = server.newPlayer();  // request 1
    auto c = server.client();
    const std::string replay = servertest::goldenReplay("first-battle");
    int accepted = 0, limited = 0;
    // The same replay is sent each time, and two uploads are accepted, so a repeated replay is no
    // reason for a refusal here.
    for (int i = 0; i < 3; ++i) {  // requests 2-4: the third run of the minute is refused
        auto res = c.Post("/v1/runs", bearer(p), replay, "text/plain");
        ASSERT_TRUE(res);
        (res->status == 202 ? accepted : limited) += 1;
        if (res->status == 429) {
            // A refused client is told when it may try again.
            EXPECT_TRUE(res->has_header("Retry-After"));
        }
    }
    EXPECT_EQ(accepted, 2);
    EXPECT_EQ(limited, 1);
    // 1 + 3 + 6 = 10 requests come from this address and 8 are allowed, so the last two are
    // refused. The sum holds only because the upload refused under the player's limit still counts
    // for the address.
    int refused = 0;
    for (int i = 0; i < 6; ++i) {  // requests 5-10: past 8 the address is refused
        auto res = c.Get("/healthz");
        ASSERT_TRUE(res);
        refused += res->status == 429;
    }
    EXPECT_EQ(refused, 2);
}

TEST(ApiLimits, AReplayPastTheSizeLimitIsRefused) {
    SL_NEED_DATABASE();
    Server server;
    const Player p = server.newPlayer();
    // One byte past the largest replay. The content is no replay either, but other tests show that
    // such text gets an id and a later verdict, so the 413 here comes from the size.
    auto res = server.client().Post("/v1/runs", bearer(p), std::string(host::Replay::kMaxFileBytes + 1, 'x'),
                                    "text/plain");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 413);
}

TEST(ApiCors, AWebPagesOriginMayCallTheApi) {
    SL_NEED_DATABASE();
    Server server({"--cors-origin", "https://play.example"});
    auto c = server.client();
    // A browser sends this request before the real one and puts no token in it, so the server must
    // answer it without asking for authorization.
    auto preflight = c.Options(
        "/v1/runs", {{"Origin", "https://play.example"}, {"Access-Control-Request-Method", "POST"}});
    ASSERT_TRUE(preflight);
    EXPECT_EQ(preflight->status, 204);
    EXPECT_EQ(preflight->get_header_value("Access-Control-Allow-Origin"), "https://play.example");
    // Unless Authorization is listed here, the browser will not let the page send its token.
    EXPECT_NE(preflight->get_header_value("Access-Control-Allow-Headers").find("Authorization"),
              std::string::npos);
    // The preflight's permission is not enough: the browser wants the header on the real answer as
    // well before the page may read it.
    auto board = c.Get("/v1/leaderboard", {{"Origin", "https://play.example"}});
    ASSERT_TRUE(board && board->status == 200);
    EXPECT_EQ(board->get_header_value("Access-Control-Allow-Origin"), "https://play.example");
    // Another origin still gets the board with 200. Without the header it is the browser that
    // keeps the answer from the page.
    auto other = c.Get("/v1/leaderboard", {{"Origin", "https://elsewhere.example"}});
    ASSERT_TRUE(other && other->status == 200);
    EXPECT_FALSE(other->has_header("Access-Control-Allow-Origin"));
}

}  // namespace
