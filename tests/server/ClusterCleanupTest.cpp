// The private PostgreSQL cluster a test process starts does not outlive it: killed with
// SIGKILL, the process leaves nothing running (its watchdog stops the cluster and removes its
// folder), and a cluster left running all the same (its watchdog killed too) is stopped by
// the next test process that starts one.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "TestDatabase.h"

namespace {

using namespace std::chrono_literals;

// Running and not a zombie (a container's first process may not reap what it inherits).
bool alive(pid_t pid) {
    if (pid <= 0 || kill(pid, 0) != 0) return false;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const size_t close = line.rfind(')');
    return close == std::string::npos || close + 2 >= line.size() || line[close + 2] != 'Z';
}

bool within(std::chrono::seconds limit, const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

// A test process holding a cluster: its pid, the cluster's folder, its postmaster and watchdog.
struct Holder {
    pid_t pid = -1, postmaster = -1, watchdog = -1;
    std::string folder;
};

Holder startHolder(const sltest::TempDir& dir, const std::string& name) {
    Holder h;
    const std::string file = dir.file(name);
    std::vector<std::string> args = {SL_CLUSTER_HOLDER, file};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&h.pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return h;
    if (!within(60s, [&] { return std::filesystem::exists(file) || !alive(h.pid); })) return h;
    std::ifstream in(file);
    in >> h.folder >> h.watchdog;
    std::ifstream pidFile(h.folder + "/data/postmaster.pid");
    pidFile >> h.postmaster;
    return h;
}

void killAndReap(pid_t pid) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

class PrivateCluster : public ::testing::Test {
protected:
    void SetUp() override {
        if (!servertest::onPostgres())
            GTEST_SKIP() << "skipped: the private cluster runs with SL_TEST_STORAGE=postgresql";
        SL_NEED_DATABASE();
    }
    sltest::TempDir dir_{"sl-cluster-test"};
};

TEST_F(PrivateCluster, IsStoppedWhenTheTestProcessIsKilled) {
    const Holder h = startHolder(dir_, "held");
    ASSERT_TRUE(alive(h.postmaster)) << "no cluster running in " << h.folder;
    ASSERT_TRUE(alive(h.watchdog));
    killAndReap(h.pid);
    EXPECT_TRUE(within(10s, [&] { return !alive(h.postmaster); }))
        << "the cluster in " << h.folder << " still runs";
    EXPECT_TRUE(within(10s, [&] { return !std::filesystem::exists(h.folder); }))
        << h.folder << " is still there";
}

TEST_F(PrivateCluster, ALeftoverOfAnEarlierRunIsStoppedByTheNext) {
    const Holder first = startHolder(dir_, "first");
    ASSERT_TRUE(alive(first.postmaster)) << "no cluster running in " << first.folder;
    // The watchdog dies first, then the test process: nothing stops the cluster now.
    kill(first.watchdog, SIGKILL);
    ASSERT_TRUE(within(10s, [&] { return !alive(first.watchdog); }));
    killAndReap(first.pid);
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(alive(first.postmaster))
        << "the cluster stopped without its watchdog: this test shows nothing";

    const Holder next = startHolder(dir_, "next");
    ASSERT_TRUE(alive(next.postmaster)) << "no cluster running in " << next.folder;
    EXPECT_FALSE(alive(first.postmaster)) << "the leftover cluster in " << first.folder << " still runs";
    EXPECT_FALSE(std::filesystem::exists(first.folder));
    killAndReap(next.pid);
    EXPECT_TRUE(within(10s, [&] { return !alive(next.postmaster); }));
}

}  // namespace
