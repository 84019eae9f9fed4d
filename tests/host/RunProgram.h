// RunProgram.h — runs a program as a user would, with an argument vector (no shell), and
// captures its exit code and output through files.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "EngineTest.h"  // TempDir

extern char** environ;

namespace hosttest {

struct ProgramResult {
    int status = -1;  // exit code, or -1 when it did not exit normally
    std::string out, err;
    bool timedOut = false;     // still running at the time limit: it was sent SIGTERM
    bool termIgnored = false;  // and it was still running 5 s later: killed
};

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

/// Runs `program` with `args` and extra environment entries ("NAME=value"; "NAME=" removes
/// NAME), and waits for it; with `limitSeconds`, at most that long before it is sent SIGTERM
/// (and SIGKILL 5 s later).
inline ProgramResult runProgram(const std::string& program, const std::vector<std::string>& args,
                                const std::vector<std::string>& env = {}, double limitSeconds = 0) {
    sltest::TempDir io("sl-host-io");
    const std::string outPath = io.file("out"), errPath = io.file("err");
    std::vector<std::string> argStore = {program};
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
    ProgramResult run;
    int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        run.err = "spawn failed";
        return run;
    }
    int status = 0;
    if (limitSeconds > 0) {
        // Polled: a test that would hang reports it instead.
        auto waitFor = [&](double seconds) {
            for (double waited = 0; waited < seconds; waited += 0.01) {
                if (waitpid(pid, &status, WNOHANG) == pid) return true;
                usleep(10000);
            }
            return false;
        };
        if (!waitFor(limitSeconds)) {
            run.timedOut = true;
            kill(pid, SIGTERM);
            if (!waitFor(5)) {
                run.termIgnored = true;
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
            }
        }
    } else {
        waitpid(pid, &status, 0);
    }
    if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
    run.out = readFile(outPath);
    run.err = readFile(errPath);
    return run;
}

}  // namespace hosttest
