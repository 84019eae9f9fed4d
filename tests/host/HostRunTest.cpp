// The searchlight executable run as a user would: headless frames, help, refused options and
// the message when no display is available. The program is started with an argument vector
// (no shell) and its output captured through pipes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "EngineTest.h"

extern char** environ;

namespace {

struct HostResult {
    int status = -1;  // exit code, or -1 when it did not exit normally
    std::string out, err;
};

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

/// Runs the host with `args` and extra environment entries ("NAME=value"; "NAME=" removes NAME).
HostResult runHost(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
    sltest::TempDir io("sl-host-io");
    const std::string outPath = io.file("out"), errPath = io.file("err");
    std::vector<std::string> argStore = {SL_SEARCHLIGHT_EXE};
    argStore.insert(argStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argStore) argv.push_back(a.data());
    argv.push_back(nullptr);

    std::vector<std::string> envStore;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        bool replaced = false;
        for (const std::string& change : env) {
            if (entry.compare(0, change.find('=') + 1, change, 0, change.find('=') + 1) == 0) replaced = true;
        }
        if (!replaced) envStore.push_back(entry);
    }
    for (const std::string& change : env) {
        if (change.back() != '=') envStore.push_back(change);
    }
    std::vector<char*> envp;
    for (std::string& e : envStore) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    HostResult run;
    int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        run.err = "spawn failed";
        return run;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
    run.out = readFile(outPath);
    run.err = readFile(errPath);
    return run;
}

TEST(HostRun, HeadlessRunsTheRequestedFramesAndExitsZero) {
    sltest::TempDir saves("sl-host-saves"), logs("sl-host-log");
    HostResult run =
        runHost({"--headless", "--frames", "120", "--save-dir", saves.path(), "--log", logs.file("run.log")});
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string log = readFile(logs.file("run.log"));
    EXPECT_NE(log.find("engineEntry"), std::string::npos) << "the game was launched:\n" << log;
    EXPECT_NE(log.find("ran 120 frames"), std::string::npos) << log;
}

TEST(HostRun, HeadlessFixedStepRunAlsoExitsZero) {
    sltest::TempDir saves("sl-host-saves");
    HostResult run = runHost(
        {"--headless", "--frames=30", "--fixed-dt=0.05", "--points", "640x960", "--save-dir", saves.path()});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("ran 30 frames"), std::string::npos) << run.err;
}

TEST(HostRun, HelpListsTheOptionsOnStdoutAndExitsZero) {
    HostResult run = runHost({"--help"});
    EXPECT_EQ(run.status, 0);
    for (const char* option : {"--headless", "--frames", "--fixed-dt", "--size", "--points", "--fullscreen",
                               "--screenshot", "--save-dir", "--content", "--log"}) {
        EXPECT_NE(run.out.find(option), std::string::npos) << option;
    }
}

TEST(HostRun, ABadOptionExitsTwoWithOneLine) {
    HostResult run = runHost({"--frames", "lots"});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("'lots' is not a positive whole number"), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
}

TEST(HostRun, WithoutADisplayItSaysWhatToDoInOneLineAndExitsOne) {
    sltest::TempDir saves("sl-host-saves");
    // A video driver that does not exist: SDL cannot open any display, whatever the machine has.
    HostResult run = runHost({"--frames", "1", "--save-dir", saves.path()},
                             {"SDL_VIDEODRIVER=no-such-driver", "DISPLAY=", "WAYLAND_DISPLAY="});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("no display available"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("--headless"), std::string::npos);
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
}

TEST(HostRun, AHeadlessScreenshotIsReportedAsAFailure) {
    sltest::TempDir saves("sl-host-saves"), shots("sl-host-shot");
    HostResult run = runHost(
        {"--headless", "--frames", "2", "--save-dir", saves.path(), "--screenshot", shots.file("shot.png")});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("could not write the screenshot"), std::string::npos) << run.err;
}

}  // namespace
