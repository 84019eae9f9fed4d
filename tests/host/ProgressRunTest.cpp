// Progress that survives, with the program itself: a battle running when Ctrl-C or SIGTERM
// ends the run (or Ctrl+Q, in a real window under Xvfb) is credited once; on a full disk the
// saved values are read, the session's points add up and are written once space comes back;
// on a read-only save folder the session's purchases count (the autopilot goes on to play);
// a second copy of the game on the same folder changes nothing of the first one's saves.
// The full and read-only disks are small tmpfs mounts of the test's own (SmallDisk.h).
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "RunProgram.h"
#include "SmallDisk.h"
#include "eng/KeyValueStore.h"

namespace {

using hosttest::readFile;

// A run of the program in the background, its output thrown away (the tests read its --log).
class Running {
public:
    explicit Running(std::vector<std::string> args, const std::string& program = SL_SEARCHLIGHT_EXE) {
        args.insert(args.begin(), program);
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        if (posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Running() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            wait();
        }
    }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;
    void signal(int number) const {
        if (pid_ > 0) kill(pid_, number);
    }
    /// Its exit status (-1 when it did not exit normally).
    int wait() {
        int status = 0;
        if (pid_ <= 0 || waitpid(pid_, &status, 0) != pid_) return -1;
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
};

// Waits (at most 20 s) until `file` holds `text`.
bool waitFor(const std::string& file, const std::string& text) {
    for (int i = 0; i < 2000; ++i) {
        if (readFile(file).find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// The number after `"key": ` in `json` from `from` on; -1 when there is none.
long long numberAfter(const std::string& json, const std::string& key, size_t from = 0) {
    const size_t at = json.find("\"" + key + "\": ", from);
    return at == std::string::npos ? -1 : std::stoll(json.substr(at + key.size() + 4));
}

// The scores of a report's battles.
std::vector<long long> battleScores(const std::string& json) {
    std::vector<long long> scores;
    for (size_t at = json.find("{\"score\": "); at != std::string::npos; at = json.find("{\"score\": ", at + 1))
        scores.push_back(numberAfter(json, "score", at));
    return scores;
}

long long sum(const std::vector<long long>& values) {
    long long total = 0;
    for (long long v : values) total += v;
    return total;
}

// The saved totals a report gives for the end of the run.
long long savedAtEnd(const std::string& json, const std::string& key) {
    return numberAfter(json, key, json.find("\"savedAtEnd\""));
}

size_t count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

int storedInt(const std::string& folder, const std::string& key) {
    return eng::KeyValueStore(folder + "/settings.sqlite").getInt(key, -1);
}

class ProgressRun : public ::testing::Test {
protected:
    sltest::TempDir dir{"sl-progress"};
    std::string file(const std::string& name) const { return dir.file(name); }
    std::vector<std::string> autopilot(const std::string& saves, const std::string& name) const {
        return {"--headless", "--autoplay", "--fixed-dt", "0.016666668", "--save-dir", saves,
                "--log",      file(name + ".log"), "--report", file(name + ".json")};
    }
};

TEST_F(ProgressRun, ASignalDuringABattleCreditsItsPointsOnce) {
    for (int number : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(number);
        const std::string saves = file("saves" + std::to_string(number)), name = "run" + std::to_string(number);
        Running game(autopilot(saves, name));
        // Past the first battle's end (analytics hears it), into the next one.
        bool inSecond = false;
        for (int i = 0; i < 6000 && !inSecond; ++i) {
            const std::string heard = readFile(saves + "/analytics.log");
            const size_t end = heard.find("\tGameEnd\t");
            inSecond = end != std::string::npos && heard.find("\tlogViewShowed\tgame\n", end) != std::string::npos;
            if (!inSecond) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_TRUE(inSecond) << readFile(saves + "/analytics.log");
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        game.signal(number);
        ASSERT_EQ(game.wait(), 0);
        const std::string report = readFile(file(name + ".json")), log = readFile(file(name + ".log"));
        const std::vector<long long> scores = battleScores(report);
        ASSERT_GE(scores.size(), 2u) << report;
        // Every battle's points are saved, the one the signal ended too.
        EXPECT_EQ(storedInt(saves, "Scores"), sum(scores)) << report;
        EXPECT_EQ(savedAtEnd(report, "Scores"), sum(scores));
        EXPECT_LE(count(log, "the game was closed during a battle"), 1u);
        if (scores.back() > 0) {
            EXPECT_EQ(count(log, "its score of " + std::to_string(scores.back()) + " was credited"), 1u) << log;
        }
    }
}

TEST_F(ProgressRun, CtrlQInARealWindowQuitsAndCreditsTheBattle) {
    if (std::system("command -v xvfb-run >/dev/null && command -v xdotool >/dev/null") != 0)
        GTEST_SKIP() << "xvfb-run and xdotool are not installed";
    const std::string saves = file("saves"), log = file("window.log");
    // The autopilot plays in the window (it ignores keys, Ctrl+Q is the window's); xdotool
    // presses Ctrl+Q once a battle has begun.
    const std::string script =
        "SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 \"$0\" --autoplay --size 480x640 --save-dir \"$1\" --log \"$2\" & pid=$!; "
        "sleep 4; xdotool search --sync --name Searchlight windowfocus --sync key ctrl+q; "
        // A game that does not quit is stopped after 20 s, uncredited.
        "(sleep 20; kill -9 $pid 2>/dev/null) & killer=$!; wait $pid; status=$?; kill $killer; exit $status";
    const hosttest::ProgramResult run = hosttest::runProgram(
        "/usr/bin/xvfb-run", {"-a", "-s", "-screen 0 640x800x24", "sh", "-c", script, SL_SEARCHLIGHT_EXE, saves, log});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string said = readFile(log);
    ASSERT_NE(said.find("ran "), std::string::npos) << "the game ended by itself:\n" << said;
    const std::string credit = "the game was closed during a battle; its score of ";
    const size_t credited = said.find(credit);
    ASSERT_NE(credited, std::string::npos) << said;
    const int score = std::stoi(said.substr(credited + credit.size()));
    EXPECT_EQ(storedInt(saves, "Scores"), score);
}

TEST_F(ProgressRun, OnAFullDiskTheSessionsPointsAddUpAndAreKeptOnceSpaceComesBack) {
    const std::string disk = file("disk"), saves = disk + "/saves";
    std::filesystem::create_directories(disk);
    std::string why;
    const std::string answer = sltest::onSmallDisk(
        disk, 384,
        [&] {
            std::filesystem::create_directories(saves);
            {
                eng::KeyValueStore store(saves + "/settings.sqlite");
                store.setInt("Scores", 500);
                store.setInt("Record", 300);
                store.setInt("CountSession", 12);
            }
            const std::string fill = sltest::fillDisk(disk);
            std::vector<std::string> args = autopilot(saves, "full");
            args.insert(args.end(), {"--battles", "2"});
            Running game(args);
            // The game has found the disk full; then space comes back while it plays.
            const bool full = waitFor(file("full.log"), "can only be read");
            std::filesystem::remove(fill);
            const int status = game.wait();
            const std::string report = readFile(file("full.json"));
            return std::to_string(full) + " " + std::to_string(status) + " " +
                   std::to_string(savedAtEnd(report, "Scores") - 500 - sum(battleScores(report))) + " " +
                   std::to_string(savedAtEnd(report, "Scores") - storedInt(saves, "Scores")) + " " +
                   std::to_string(storedInt(saves, "CountSession"));
        },
        why);
    if (answer.empty()) GTEST_SKIP() << "no small disk in this sandbox: " << why;
    // Found full; exit 0; the points added up on the saved ones; all of them kept; two plays counted.
    EXPECT_EQ(answer, "1 0 0 0 14") << readFile(file("full.log"));
    const std::string log = readFile(file("full.log"));
    EXPECT_NE(log.find("can only be read (disk I/O error)"), std::string::npos) << log;
    EXPECT_NE(log.find("can be written again"), std::string::npos) << log;
}

TEST_F(ProgressRun, OnAReadOnlySaveFolderPurchasesCountForTheSessionAndTheAutopilotPlaysOn) {
    const std::string disk = file("disk"), saves = disk + "/saves";
    std::filesystem::create_directories(disk);
    std::string why;
    const std::string answer = sltest::onSmallDisk(
        disk, 512,
        [&] {
            std::filesystem::create_directories(saves);
            {
                eng::KeyValueStore store(saves + "/settings.sqlite");
                store.setInt("Scores", 3000);
                store.setInt("CountSession", 12);
            }
            if (!sltest::remountReadOnly(disk, true)) return std::string("cannot remount");
            hosttest::ProgramResult run = hosttest::runProgram(
                SL_SEARCHLIGHT_EXE, {"--headless", "--autoplay-upgrades", "--battles", "2", "--frames", "120000",
                                     "--fixed-dt", "0.016666668", "--save-dir", saves, "--log", file("ro.log"),
                                     "--report", file("ro.json")});
            const std::string report = readFile(file("ro.json"));
            const long long levels = savedAtEnd(report, "HouseLevel") + savedAtEnd(report, "GunLevel") +
                                     savedAtEnd(report, "SupportLevel");
            return std::to_string(run.status) + " " + std::to_string(battleScores(report).size()) + " " +
                   std::to_string(levels > 0) + " " + std::to_string(storedInt(saves, "Scores")) + " " +
                   std::to_string(storedInt(saves, "GunLevel"));
        },
        why);
    if (answer.empty()) GTEST_SKIP() << "no small disk in this sandbox: " << why;
    // Exit 0, both battles played, levels bought in the session; the folder's saves untouched.
    EXPECT_EQ(answer, "0 2 1 3000 -1") << readFile(file("ro.json"));
    EXPECT_EQ(count(readFile(file("ro.log")), "changes will not be kept"), 1u) << readFile(file("ro.log"));
}

TEST_F(ProgressRun, ASecondCopyOnTheSameSaveFolderChangesNothingOfTheFirstOnesSaves) {
    const std::string saves = file("saves");
    std::vector<std::string> first = autopilot(saves, "first"), second = autopilot(saves, "second");
    first.insert(first.end(), {"--battles", "3"});
    second.insert(second.end(), {"--battles", "3"});
    Running one(first);
    ASSERT_TRUE(waitFor(file("first.log"), "engineEntry"));
    Running two(second);
    EXPECT_EQ(one.wait(), 0);
    EXPECT_EQ(two.wait(), 0);
    const std::string firstReport = readFile(file("first.json")), secondReport = readFile(file("second.json"));
    EXPECT_NE(readFile(file("second.log")).find("another copy of the game is using " + saves), std::string::npos);
    EXPECT_EQ(battleScores(secondReport).size(), 3u) << "the second copy plays with its own session's points";
    EXPECT_EQ(storedInt(saves, "Scores"), savedAtEnd(firstReport, "Scores"));
    EXPECT_EQ(storedInt(saves, "Scores"), sum(battleScores(firstReport)));
    EXPECT_EQ(storedInt(saves, "CountSession"), 3);
}

}  // namespace
