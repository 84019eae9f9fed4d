// Several server processes over one PostgreSQL database take runs from one queue: each run
// is decided exactly once, and a process killed in the middle of a verification loses
// nothing, since its run goes back to the queue when its lease runs out.
#include <gtest/gtest.h>

#include <regex>

#include "ReplayFile.h"
#include "ServerKit.h"

namespace {

using servertest::json;
using servertest::Server;

// Use it directly in a test body, before the first Server: GTEST_SKIP and the ASSERT inside
// SL_NEED_DATABASE return from the enclosing function. Off PostgreSQL it skips. On PostgreSQL,
// SL_NEED_DATABASE skips when it is not installed and fails when the cluster did not start.
#define SL_NEED_SHARED_DATABASE()                                                                   \
    do {                                                                                            \
        if (!servertest::onPostgres()) GTEST_SKIP() << "skipped: the shared queue is PostgreSQL's"; \
        SL_NEED_DATABASE();                                                                         \
    } while (0)

// Scrapes one counter out of the metrics text. A failed request or a missing line gives -1, which
// no real count can equal.
long long verifiedCount(const Server& server) {
    auto res = server.client().Get("/metrics");
    EXPECT_TRUE(res && res->status == 200);
    std::smatch m;
    const std::string body = res ? res->body : "";
    static const std::regex line("searchlight_runs_total\\{verdict=\"verified\"\\} ([0-9]+)");
    return std::regex_search(body, m, line) ? std::stoll(m[1]) : -1;
}

TEST(SharedQueue, TwoProcessesDecideEachRunOnce) {
    SL_NEED_SHARED_DATABASE();
    Server a;
    Server b({}, a.database());
    const std::string replay = servertest::goldenReplay("first-battle");
    const json report = servertest::goldenReport("first-battle");
    std::vector<std::string> runs;
    constexpr int kRuns = 12;
    for (int i = 0; i < kRuns; ++i) {
        // Even runs go to a and odd ones to b, six each. The upload does not fix who verifies:
        // both take from the one queue.
        const Server& to = i % 2 ? b : a;
        runs.push_back(to.upload(to.newPlayer(), replay));
    }
    for (const std::string& run : runs) {
        const json verdict = (runs.size() % 2 ? a : b).verdict(run);  // either process answers for any run
        ASSERT_EQ(verdict["status"], "verified") << verdict.dump();
        EXPECT_EQ(verdict["battles"], json::array({{{"score", report["battles"][0]["score"]},
                                                    {"seconds", report["battles"][0]["seconds"]}}}));
    }
    // Each process counts only the runs it decided itself, so a run decided twice would make the
    // sum 13 instead of 12.
    EXPECT_EQ(verifiedCount(a) + verifiedCount(b), kRuns);
    EXPECT_GT(verifiedCount(a), 0);
    EXPECT_GT(verifiedCount(b), 0);
    // query() ends each cell with '|' and each row with a line break, so twelve battles read
    // "12|\n".
    EXPECT_EQ(a.database()->query("SELECT COUNT(*) FROM battles"), std::to_string(kRuns) + "|\n");
}

TEST(SharedQueue, ARunOfAKilledProcessIsVerifiedByAnother) {
    SL_NEED_SHARED_DATABASE();
    // The first battle and then twenty idle minutes: long enough to be killed in.
    const std::string replay = [] {
        host::ReplayReadResult read = host::parseReplay(servertest::goldenReplay("first-battle"));
        EXPECT_TRUE(read.ok);
        // 20 minutes of 60 seconds at 60 frames each: 72,000 more frames.
        read.replay.frames += 20 * 60 * 60;
        return host::formatReplay(read.replay);
    }();
    const json report = servertest::localReport(replay);
    ASSERT_TRUE(report.is_object());

    const std::vector<std::string> options = {"--workers",         "1",  "--lease-seconds", "2",
                                              "--timeout-seconds", "600"};
    auto doomed = std::make_unique<Server>(options);
    // This shared pointer keeps the database alive after doomed is reset, for the queries below
    // and for the heir.
    const std::shared_ptr<servertest::TestDatabase> database = doomed->database();
    const std::string run = doomed->upload(doomed->newPlayer(), replay);
    // Killed once it holds the run, while its game plays it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The query gives "" until some process holds the lease, since rows without an owner are
    // filtered out.
    while (
        database->query("SELECT lease_owner FROM runs WHERE id = '" + run + "' AND lease_owner IS NOT NULL")
            .empty() &&
        std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(database->query("SELECT status FROM runs WHERE id = '" + run + "'"), "pending|\n");
    // SIGKILL cannot be caught, so the process has no chance to hand the run back; only the lease
    // running out frees it.
    doomed->kill(SIGKILL);
    doomed.reset();
    // Asked again because the run could have been decided between the check above and the kill.
    ASSERT_EQ(database->query("SELECT status FROM runs WHERE id = '" + run + "'"), "pending|\n")
        << "the run was decided before its process was killed: the test proves nothing";

    Server heir(options, database);
    const json verdict = heir.verdict(run);
    ASSERT_EQ(verdict["status"], "verified") << verdict.dump();
    // An ASSERT, so that the loop below never indexes past the verdict's battles.
    ASSERT_EQ(verdict["battles"].size(), report["battles"].size());
    for (size_t i = 0; i < report["battles"].size(); ++i)
        EXPECT_EQ(verdict["battles"][i]["score"], report["battles"][i]["score"]);
    EXPECT_EQ(verifiedCount(heir), 1);
}

}  // namespace
