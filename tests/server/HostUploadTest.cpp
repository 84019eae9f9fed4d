// The desktop game sends its sessions to a score server: each recorded into the save
// folder's queue, sent in the order played from a thread of its own, kept while the server
// cannot be reached and sent at a later start; the server's address is a saved setting.
#include <gtest/gtest.h>
#include <fcntl.h>  // the background game's output
#include <sys/stat.h>

#include <algorithm>  // count

#include "LoopbackServer.h"
#include "ServerKit.h"

namespace {

using servertest::json;
using servertest::Server;

hosttest::ProgramResult playSession(const std::string& saves, const std::vector<std::string>& extra = {}) {
    std::vector<std::string> args = {"--headless", "--no-drawing", "--autoplay", "--frames",
                                     "900",        "--save-dir",   saves};
    args.insert(args.end(), extra.begin(), extra.end());
    return hosttest::runProgram(SL_SEARCHLIGHT_EXE, args);
}

std::vector<std::string> queued(const std::string& saves) {
    std::vector<std::string> files;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(saves + "/server-queue", ec))
        if (e.is_regular_file()) files.push_back(e.path().filename().string());
    return files;
}

// The runs the server holds, oldest first, as "status|reason|" lines, once none is pending.
std::string decidedRuns(const Server& server) {
    const std::string sql = "SELECT status, reason FROM runs ORDER BY seq";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (server.database()->query(sql).find("pending") != std::string::npos &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return server.database()->query(sql);
}

TEST(HostUpload, EverySessionIsSentAndVerifiedInTheOrderPlayed) {
    SL_NEED_DATABASE();
    Server server;
    sltest::TempDir dir("sl-upload");
    const std::string saves = dir.file("saves");
    const std::string url = "http://127.0.0.1:" + std::to_string(server.port());
    hosttest::ProgramResult first = playSession(saves, {"--server", url});
    ASSERT_EQ(first.status, 0) << first.err;
    // The second start names no server: the saved address is used.
    hosttest::ProgramResult second = playSession(saves);
    ASSERT_EQ(second.status, 0) << second.err;

    // Both sent before each program ended, and both verified: the second started where the first ended.
    EXPECT_TRUE(queued(saves).empty());
    EXPECT_EQ(decidedRuns(server), "verified||\nverified||\n") << first.err << second.err;

    // The player's token is kept for the user only.
    struct stat info {};
    ASSERT_EQ(stat((saves + "/server-player").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    const json credentials = json::parse(hosttest::readFile(saves + "/server-player"));
    auto board =
        server.client().Get(("/v1/leaderboard?around=" + credentials["player"].get<std::string>()).c_str());
    ASSERT_TRUE(board && board->status == 200);
    EXPECT_NE(board->body.find(credentials["player"].get<std::string>()), std::string::npos) << board->body;
}

TEST(HostUpload, SessionsWaitWhileTheServerCannotBeReached) {
    SL_NEED_DATABASE();
    sltest::TempDir dir("sl-upload-offline");
    const std::string saves = dir.file("saves");
    // A port nothing listens on: the session is recorded and waits in the queue.
    const int closedPort = [] {
        Server gone;
        const int port = gone.port();
        return port;
    }();
    hosttest::ProgramResult offline =
        playSession(saves, {"--server", "http://127.0.0.1:" + std::to_string(closedPort)});
    ASSERT_EQ(offline.status, 0) << offline.err;
    ASSERT_EQ(queued(saves).size(), 1u);

    // Online again: the waiting session goes first, then the new one, which starts where it ended.
    Server server;
    hosttest::ProgramResult online =
        playSession(saves, {"--server", "http://127.0.0.1:" + std::to_string(server.port())});
    ASSERT_EQ(online.status, 0) << online.err;
    EXPECT_TRUE(queued(saves).empty());
    EXPECT_EQ(decidedRuns(server), "verified||\nverified||\n") << online.err;
}

// The game started in the background with `args`; waited for (or killed) by the caller.
pid_t startGame(const std::vector<std::string>& args, const std::string& errPath) {
    std::vector<std::string> store = {SL_SEARCHLIGHT_EXE};
    store.insert(store.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : store) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// The session file being recorded in `saves`, once it holds at least `lines` lines ("" after 60 s).
std::string sessionBeingRecorded(const std::string& saves, size_t lines) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(saves + "/server-queue", ec)) {
            const std::string path = e.path().string();
            if (path.size() > 5 && path.compare(path.size() - 5, 5, ".part") == 0) {
                const std::string text = hosttest::readFile(path);
                if (size_t(std::count(text.begin(), text.end(), '\n')) >= lines) return path;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return "";
}

int waitForExit(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Killed in the middle of a battle, the session's file has no closing line. The next start
// closes it where it stopped and sends it first: the server's replay of it leaves the player
// where the saves are (the battle under way not credited, as the crash did not), so the new
// session, which starts from those saves, is verified too.
TEST(HostUpload, ASessionKilledInABattleIsSentAndTheNextOnesStillVerify) {
    SL_NEED_DATABASE();
    Server server;
    sltest::TempDir dir("sl-upload-crash");
    const std::string saves = dir.file("saves");
    const std::string url = "http://127.0.0.1:" + std::to_string(server.port());
    const pid_t crashing = startGame({"--headless", "--no-drawing", "--autoplay", "--frames", "100000000",
                                      "--save-dir", saves, "--server", url},
                                     dir.file("crashing.err"));
    ASSERT_GT(crashing, 0);
    // Well into the battle: the autopilot plays from its second frame on.
    const std::string part = sessionBeingRecorded(saves, 400);
    kill(crashing, SIGKILL);
    waitpid(crashing, nullptr, 0);
    ASSERT_FALSE(part.empty()) << hosttest::readFile(dir.file("crashing.err"));
    ASSERT_TRUE(std::filesystem::exists(part));

    hosttest::ProgramResult next = playSession(saves);
    ASSERT_EQ(next.status, 0) << next.err;
    EXPECT_FALSE(std::filesystem::exists(part));
    EXPECT_TRUE(queued(saves).empty());
    EXPECT_EQ(decidedRuns(server), "verified||\nverified||\n") << next.err;
    hosttest::ProgramResult third = playSession(saves);
    ASSERT_EQ(third.status, 0) << third.err;
    EXPECT_EQ(decidedRuns(server), "verified||\nverified||\nverified||\n") << third.err;
}

// A second copy started while the first records its session leaves the first's file alone,
// and sends nothing of its own: it keeps no progress (the first owns the saves), so a run of it
// would move the server's record of the player past the first's saves.
TEST(HostUpload, ASecondCopyLeavesTheFirstsSessionAloneAndSendsNone) {
    SL_NEED_DATABASE();
    Server server;
    sltest::TempDir dir("sl-upload-two");
    const std::string saves = dir.file("saves");
    const std::string url = "http://127.0.0.1:" + std::to_string(server.port());
    const pid_t first = startGame({"--headless", "--no-drawing", "--autoplay", "--frames", "100000000",
                                   "--save-dir", saves, "--server", url},
                                  dir.file("first.err"));
    ASSERT_GT(first, 0);
    const std::string part = sessionBeingRecorded(saves, 100);
    ASSERT_FALSE(part.empty()) << hosttest::readFile(dir.file("first.err"));

    hosttest::ProgramResult second = playSession(saves, {"--verbose"});
    EXPECT_EQ(second.status, 0) << second.err;
    EXPECT_TRUE(std::filesystem::exists(part)) << second.err;

    kill(first, SIGTERM);  // ends in order, as closing its window does
    EXPECT_EQ(waitForExit(first), 0) << hosttest::readFile(dir.file("first.err"));
    EXPECT_TRUE(queued(saves).empty()) << hosttest::readFile(dir.file("first.err"));
    EXPECT_EQ(decidedRuns(server), "verified||\n");
}

TEST(HostUpload, AServerAddressMustBeAWebAddress) {
    sltest::TempDir dir("sl-upload-bad");
    for (const char* bad : {"file:///etc/passwd", "-x", "ftp://host/"}) {
        const hosttest::ProgramResult run = playSession(dir.file("saves"), {"--server", bad});
        EXPECT_EQ(run.status, 2) << bad;
        EXPECT_NE(run.err.find("--server"), std::string::npos) << run.err;
    }
}

TEST(HostUpload, AServerAnsweringWhatIsNotTextWhereTextBelongsStopsNothing) {
    // A player or a run whose id is not text: the game ends as usual (the thread used to
    // throw and take the program down); a player it cannot keep is made again later, so the
    // session waits; a run taken is taken, whatever its id.
    struct Case {
        const char* what;
        std::string player, run;
        size_t waiting;
    } cases[] = {
        {"a player's id as a number", R"({"player": 7, "token": "t"})", R"({"run": "r1", "status": "pending"})", 1},
        {"a token as a list", R"({"player": "p1", "token": ["t"]})", R"({"run": "r1", "status": "pending"})", 1},
        {"a run's id as a number", R"({"player": "p1", "token": "t"})", R"({"run": 5, "status": "pending"})", 0},
        {"a run's answer not JSON", R"({"player": "p1", "token": "t"})", "taken", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        servertest::LoopbackServer fake;
        fake.server.Post("/v1/players", [&](const httplib::Request&, httplib::Response& res) {
            res.status = 201;
            res.set_content(c.player, "application/json");
        });
        fake.server.Post("/v1/runs", [&](const httplib::Request&, httplib::Response& res) {
            res.status = 202;
            res.set_content(c.run, "application/json");
        });
        sltest::TempDir dir("sl-upload-odd");
        const hosttest::ProgramResult run = playSession(dir.file("saves"), {"--server", fake.url()});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(queued(dir.file("saves")).size(), c.waiting);
    }
}

}  // namespace
