// ServerKit.h — a score server for a test: searchlight-server started on a free loopback
// port over its own database (TestDatabase.h: SQLite in a temporary folder, or PostgreSQL),
// or over another server's, and killed when the kit goes, whatever the test did; requests
// through a real HTTP client; players, uploads and verdicts.
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "EngineTest.h"  // TempDir
#include "Progress.h"    // the keys a progress has
#include "ReplayFile.h"
#include "RunProgram.h"  // readFile, runProgram
#include "TestDatabase.h"

extern char** environ;

namespace servertest {

using nlohmann::json;

// The sanitizers reserve terabytes of address space: a limit on it would stop every replay.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

/// A golden replay as it is committed: with the digest of the content as it is now, which the
/// golden replays' own test checks.
inline std::string goldenReplay(const std::string& name) {
    const std::string text =
        hosttest::readFile(std::string(SL_SOURCE_DIR) + "/tests/golden/data/" + name + ".rpl");
    const host::ReplayReadResult read = host::parseReplay(text);
    EXPECT_TRUE(read.ok) << name << ": " << read.error;
    return text;
}
inline json goldenReport(const std::string& name) {
    return json::parse(
        hosttest::readFile(std::string(SL_SOURCE_DIR) + "/tests/golden/data/" + name + ".json"));
}

struct Player {
    std::string id, token;
};

class Server {
public:
    /// Starts the server with `extra` options; the test fails when it does not come up.
    /// `database`: another server's, for two processes over one database.
    explicit Server(std::vector<std::string> extra = {}, std::shared_ptr<TestDatabase> database = nullptr)
        : dir_("sl-server"), database_(database ? database : std::make_shared<TestDatabase>()) {
        // The game's program is the server's own choice: the verifier the build made.
        std::vector<std::string> args = {
            SL_SERVER_EXE,     "--listen",  "127.0.0.1:0", "--database", database_->address(), "--port-file",
            dir_.file("port"), "--workers", "2",           "--content",  SL_CONTENT_DIR};
        if (kSanitized) args.insert(args.end(), {"--memory-mb", "0"});
        args.insert(args.end(), extra.begin(), extra.end());
        pid_ = spawn(args, dir_.file("server.log"));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline) {
            const std::string text = hosttest::readFile(dir_.file("port"));
            if (!text.empty()) {
                port_ = std::stoi(text);
                break;
            }
            if (exited()) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        EXPECT_GT(port_, 0) << "the server did not start: " << log();
    }
    ~Server() { kill(SIGKILL); }
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    int port() const { return port_; }
    const std::shared_ptr<TestDatabase>& database() const { return database_; }
    std::string log() const { return hosttest::readFile(dir_.file("server.log")); }
    pid_t pid() const { return pid_; }

    /// Sends `signal` and waits for the server to end.
    void kill(int signal) {
        if (pid_ <= 0) return;
        ::kill(pid_, signal);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
    }

    httplib::Client client() const {
        httplib::Client c("127.0.0.1", port_);
        c.set_read_timeout(30, 0);
        return c;
    }

    Player newPlayer() const {
        auto res = client().Post("/v1/players", "", "application/json");
        EXPECT_TRUE(res && res->status == 201) << (res ? res->body : "no answer");
        if (!res || res->status != 201) return {};
        const json j = json::parse(res->body);
        return {j["player"], j["token"]};
    }

    /// Uploads a replay for `player`: the run's id, or "" (the test fails).
    std::string upload(const Player& player, const std::string& replay) const {
        auto res =
            client().Post("/v1/runs", {{"Authorization", "Bearer " + player.token}}, replay, "text/plain");
        EXPECT_TRUE(res && res->status == 202)
            << (res ? std::to_string(res->status) + " " + res->body : "no answer");
        if (!res || res->status != 202) return "";
        const json j = json::parse(res->body);
        EXPECT_EQ(j["status"], "pending");
        return j["run"];
    }

    /// The run's status once it is no longer pending (null after a minute).
    json verdict(const std::string& run) const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (std::chrono::steady_clock::now() < deadline) {
            auto res = client().Get(("/v1/runs/" + run).c_str());
            if (res && res->status == 200) {
                json j = json::parse(res->body);
                if (j["status"] != "pending") return j;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ADD_FAILURE() << "run " << run << " was not decided in time; server log:\n" << log();
        return nullptr;
    }

    /// The operator's command that gives `player` the progress `settings` claims.
    void setProgress(const Player& player,
                     const std::vector<std::pair<std::string, std::string>>& settings) const {
        std::vector<std::string> args = {"--database", database_->address(), "--set-progress", player.id};
        for (const auto& [key, value] : settings)
            for (const std::string& k : server::Progress::keys())
                if (k == key) args.push_back(key + "=" + value);
        const hosttest::ProgramResult run = hosttest::runProgram(SL_SERVER_EXE, args);
        ASSERT_EQ(run.status, 0) << run.err;
    }

private:
    bool exited() {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return true;
        }
        return false;
    }

    static pid_t spawn(const std::vector<std::string>& args, const std::string& logFile) {
        std::vector<std::string> store = args;
        std::vector<char*> argv;
        for (std::string& a : store) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        pid_t pid = -1;
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        return pid;
    }

    sltest::TempDir dir_;
    std::shared_ptr<TestDatabase> database_;
    pid_t pid_ = -1;
    int port_ = -1;
};

/// A suite of tests that share one server, started before the first and killed after the last.
class SharedServer : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!onPostgres() ||
            (Cluster::instance().unavailable().empty() && Cluster::instance().failure().empty()))
            server = new Server();
    }
    void SetUp() override { SL_NEED_DATABASE(); }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }
    static inline Server* server = nullptr;
};

/// The report of `replay` played here by the game's program, as the server would play it.
inline json localReport(const std::string& replay) {
    sltest::TempDir dir("sl-server-local");
    std::ofstream(dir.file("r.rpl"), std::ios::binary) << replay;
    const hosttest::ProgramResult local = hosttest::runProgram(
        SL_SEARCHLIGHT_EXE,
        {"--headless", "--no-drawing", "--replay", dir.file("r.rpl"), "--report", dir.file("r.json")});
    EXPECT_EQ(local.status, 0) << local.err;
    return json::parse(hosttest::readFile(dir.file("r.json")), nullptr, false);
}

/// The "setting KEY VALUE" lines of a replay's header.
inline std::vector<std::pair<std::string, std::string>> headerSettings(const std::string& replay) {
    std::vector<std::pair<std::string, std::string>> settings;
    std::istringstream in(replay);
    std::string line;
    while (std::getline(in, line) && line.rfind("input ", 0) != 0) {
        std::istringstream fields(line);
        std::string word, key, value;
        if (fields >> word >> key >> value && word == "setting") settings.emplace_back(key, value);
    }
    return settings;
}

}  // namespace servertest
