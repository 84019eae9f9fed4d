// The desktop game sends its sessions to a score server: each recorded into the save
// folder's queue, sent in the order played from a thread of its own, kept while the server
// cannot be reached and sent at a later start; the server's address is a saved setting.
#include <gtest/gtest.h>
#include <sys/stat.h>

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

TEST(HostUpload, AServerAddressMustBeAWebAddress) {
    sltest::TempDir dir("sl-upload-bad");
    for (const char* bad : {"file:///etc/passwd", "-x", "ftp://host/"}) {
        const hosttest::ProgramResult run = playSession(dir.file("saves"), {"--server", bad});
        EXPECT_EQ(run.status, 2) << bad;
        EXPECT_NE(run.err.find("--server"), std::string::npos) << run.err;
    }
}

}  // namespace
