// kill-saves — kills the game with SIGKILL while it saves, and checks what a restart finds.
//
//   kill-saves [TRIALS] [--seed N] [--no-start]       (default: 1000 trials)
//
// A child process does what the game saves, step after step: a battle begun (the session
// counted), a battle's points paid out, purchases in the upgrade dialog, sound and music
// switched; which step comes next is drawn from lrand48, never seeded, so every child makes
// the same steps. It tells the parent through a pipe when each step is done.
//
// A reference child first runs the whole sequence in a folder of its own and reports the
// settings after every step. Then each trial starts a child in a fresh save folder, waits
// for a random number of finished steps plus a random part of a step, and kills it. A
// restarted game (a new process) must find the settings as they were after the last step
// the child finished or after the one it was in, never a mixture; and the game must start
// on that folder (searchlight --headless, unless --no-start). Exits 1 on the first trial
// that fails, printing what the store held and what was allowed.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "GameConfig.h"  // the game's engine configuration (host/desktop)
#include "eng/EngineConfig.h"
#include "eng/FileSystem.h"
#include "eng/FrameDriver.h"
#include "eng/HeadlessPlatform.h"
#include "eng/KeyValueStore.h"
#include "eng/Log.h"
#include "eng/Ref.h"
#include "screens/vlUpgradeMenu.h"
#include "services/vlSaves.h"
#include "services/vlSearchPaths.h"

#ifndef SL_CONTENT_DIR
#define SL_CONTENT_DIR "content"
#endif
#ifndef SL_SEARCHLIGHT_EXE
#define SL_SEARCHLIGHT_EXE "searchlight"
#endif

namespace {

// Steps of every run: the reference makes them all, a trial is killed before or after.
constexpr int kSteps = 300;

// Every saved setting, in the order vlSaves lists them.
struct Settings {
    int values[8] = {};
    bool operator==(const Settings& o) const {
        for (int i = 0; i < 8; ++i)
            if (values[i] != o.values[i]) return false;
        return true;
    }
    std::string text() const {
        static const char* names[8] = {"isMusic",    "isSound",  "Record",       "Scores",
                                       "HouseLevel", "GunLevel", "SupportLevel", "CountSession"};
        std::string out;
        for (int i = 0; i < 8; ++i)
            out += std::string(i ? " " : "") + names[i] + "=" + std::to_string(values[i]);
        return out;
    }
};

Settings readSettings() {
    return Settings{{vlSaves::getMusicOn(), vlSaves::getSoundOn(), vlSaves::getRecord(), vlSaves::getScores(),
                     vlSaves::getHouseLevel(), vlSaves::getGunLevel(), vlSaves::getSupportLevel(),
                     vlSaves::getCountSession()}};
}

bool writeAll(int fd, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = write(fd, p, size);
        if (n <= 0) return false;
        p += n;
        size -= size_t(n);
    }
    return true;
}

bool readAll(int fd, void* data, size_t size) {
    char* p = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t n = read(fd, p, size);
        if (n <= 0) return false;
        p += n;
        size -= size_t(n);
    }
    return true;
}

// The game as far as saving goes: a headless engine on the real content and `folder`.
void startGame(const std::string& folder) {
    eng::setEngineConfig(host::gameConfig());  // as the desktop host starts the game
    eng::setLogToStderr(false);
    auto platform = std::make_unique<eng::HeadlessPlatform>();
    platform->createWindow(eng::WindowConfig{});
    eng::FrameDriver::instance().setPlatform(std::move(platform));
    eng::FileSystem::instance().setContentRoot(SL_CONTENT_DIR);
    vlSearchPaths::add();
    eng::KeyValueStore::setSaveDirectory(folder);
}

// One step of what the game saves, drawn from lrand48.
void step(vlUpgradeMenu& menu) {
    switch (lrand48() % 10) {
        case 0:
        case 1:
            // A battle begins: the main menu counts the session.
            vlSaves::setCountSession(vlSaves::getCountSession() + 1);
            break;
        case 2:
        case 3: {
            // A battle ends: its points are paid out, and a better score is the record, together.
            const int score = int(50 + lrand48() % 400);
            vlSaves::saveTogether([score] {
                vlSaves::addScore(score);
                if (score > vlSaves::getRecord()) vlSaves::setRecord(score);
            });
            break;
        }
        case 4:
        case 5:
        case 6:
        case 7: {
            const long kind = lrand48() % 3;
            if (kind == 0) menu.upgradeHouse(nullptr);
            if (kind == 1) menu.upgradeGun(nullptr);
            if (kind == 2) menu.upgradeBonus(nullptr);
            break;
        }
        case 8:
            vlSaves::setSoundOn(!vlSaves::getSoundOn());
            break;
        default:
            vlSaves::setMusicOn(!vlSaves::getMusicOn());
            break;
    }
}

// The child: makes the steps, writing to `fd` after each one the number of steps done and,
// when `report`, the settings then. After the last step it exits when reporting, and
// otherwise waits to be killed, so a late kill finds every step done. Never returns.
[[noreturn]] void play(const std::string& folder, int fd, bool report) {
    startGame(folder);
    eng::RefPtr<vlUpgradeMenu> menu(vlUpgradeMenu::create());
    if (!menu) _exit(3);
    for (int done = 1; done <= kSteps; ++done) {
        step(*menu);
        if (!writeAll(fd, &done, sizeof done)) _exit(4);
        if (report) {
            const Settings now = readSettings();
            if (!writeAll(fd, &now, sizeof now)) _exit(4);
        }
        eng::AutoreleasePool::instance().drain();
    }
    if (report) _exit(0);
    for (;;) pause();
}

// Runs `body` in a child with a pipe to it; `parent` gets the pid and the reading end.
int withChild(const std::function<void(int fd)>& body, const std::function<void(pid_t, int)>& parent) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        close(fds[0]);
        body(fds[1]);
        _exit(0);
    }
    close(fds[1]);
    parent(pid, fds[0]);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

// What a restarted game reads from `folder` (in a process of its own, as after a restart).
bool settingsAfterRestart(const std::string& folder, Settings& out) {
    bool got = false;
    withChild(
        [&](int fd) {
            startGame(folder);
            const Settings now = readSettings();
            writeAll(fd, &now, sizeof now);
        },
        [&](pid_t, int fd) { got = readAll(fd, &out, sizeof out); });
    return got;
}

bool gameStarts(const std::string& folder) {
    const std::string command = std::string("SDL_AUDIODRIVER=dummy '") + SL_SEARCHLIGHT_EXE +
                                "' --headless --frames 10 --fixed-dt 0.0166 --save-dir '" + folder +
                                "' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    int trials = 1000;
    unsigned seed = std::random_device{}();
    bool checkStart = true;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--seed" && i + 1 < argc) {
            seed = unsigned(std::strtoul(argv[++i], nullptr, 10));
        } else if (arg == "--no-start") {
            checkStart = false;
        } else if (arg[0] != '-' && std::atoi(arg.c_str()) > 0) {
            trials = std::atoi(arg.c_str());
        } else {
            std::fprintf(stderr, "usage: kill-saves [TRIALS] [--seed N] [--no-start]\n");
            return 2;
        }
    }
    const std::filesystem::path base =
        std::filesystem::temp_directory_path() / ("sl-kill-" + std::to_string(getpid()));
    std::filesystem::create_directories(base);

    // The reference: every step's settings, from a run nobody kills.
    std::vector<Settings> expected(kSteps + 1);
    const auto begun = std::chrono::steady_clock::now();
    bool complete = settingsAfterRestart((base / "reference").string(), expected[0]);
    withChild([&](int fd) { play((base / "reference").string(), fd, true); },
              [&](pid_t, int fd) {
                  for (int i = 1; i <= kSteps && complete; ++i) {
                      int done = 0;
                      complete = readAll(fd, &done, sizeof done) && done == i &&
                                 readAll(fd, &expected[size_t(i)], sizeof(Settings));
                  }
              });
    if (!complete) {
        std::fprintf(stderr, "kill-saves: the reference run did not finish\n");
        return 1;
    }
    const double stepSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count() / kSteps;
    std::printf("kill-saves: %d trials, seed %u, %d reference steps of %.2f ms\n", trials, seed, kSteps,
                stepSeconds * 1000);

    std::mt19937 random(seed);
    int midStep = 0;
    for (int trial = 1; trial <= trials; ++trial) {
        const std::string folder = (base / ("trial" + std::to_string(trial))).string();
        const int waitSteps = int(random() % kSteps);
        const auto partOfStep = std::chrono::duration<double>(stepSeconds * double(random() % 1000) / 1000);
        int done = 0;
        const int status = withChild([&](int fd) { play(folder, fd, false); },
                                     [&](pid_t pid, int fd) {
                                         for (int got; done < waitSteps && readAll(fd, &got, sizeof got);)
                                             done = got;
                                         std::this_thread::sleep_for(partOfStep);
                                         kill(pid, SIGKILL);
                                         for (int got; readAll(fd, &got, sizeof got);) done = got;
                                     });
        if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) {
            std::fprintf(
                stderr, "kill-saves: trial %d: the child ended before it was killed (status %#x, %d steps)\n",
                trial, unsigned(status), done);
            return 1;
        }
        Settings found;
        if (!settingsAfterRestart(folder, found)) {
            std::fprintf(stderr, "kill-saves: trial %d: a restarted game could not read its settings\n",
                         trial);
            return 1;
        }
        // With every step done, nothing was in flight.
        const bool before = found == expected[size_t(done)];
        const bool after = done < kSteps && found == expected[size_t(done) + 1];
        if (!before && !after) {
            std::fprintf(stderr,
                         "kill-saves: trial %d (seed %u): killed after step %d, the store holds a mixture\n"
                         "  found:       %s\n  after %3d:   %s\n  after %3d:   %s\n",
                         trial, seed, done, found.text().c_str(), done, expected[size_t(done)].text().c_str(),
                         done + 1, expected[size_t(std::min(done + 1, kSteps))].text().c_str());
            return 1;
        }
        if (after && !before) ++midStep;
        if (checkStart && !gameStarts(folder)) {
            std::fprintf(stderr, "kill-saves: trial %d: the game does not start on %s\n", trial,
                         folder.c_str());
            return 1;
        }
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    std::error_code ec;
    std::filesystem::remove_all(base, ec);
    std::printf("kill-saves: %d trials passed; in %d of them the step in flight had been kept\n", trials,
                midStep);
    return 0;
}
