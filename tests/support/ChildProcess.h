// ChildProcess.h — runs a piece of a test in a forked child process and reports what it said.
//
// For what only a new process can show: settings that survive a restart, or a process killed
// right after a write. The child starts as a copy of the test (engine, content, fixtures);
// whatever the body returns comes back as text, and the child ends with _exit, or SIGKILL
// when asked, so none of the test framework's clean-up runs there. Header-only, POSIX.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace sltest {

struct ChildResult {
    bool exited = false;  ///< ended by _exit(0) after reporting
    bool killed = false;  ///< ended by SIGKILL
    std::string output;   ///< what the body returned
};

/// Runs `body` in a fresh child and returns its text; with `killAfter` the child is killed
/// right after `body` returns (no clean exit of any kind).
inline ChildResult runChild(const std::function<std::string()>& body, bool killAfter = false) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return {};
    }
    if (pid == 0) {
        close(fds[0]);
        std::string text = body();
        ssize_t written = write(fds[1], text.data(), text.size());
        (void)written;
        close(fds[1]);
        if (killAfter) raise(SIGKILL);
        _exit(0);
    }
    close(fds[1]);
    ChildResult result;
    char buffer[256];
    ssize_t n;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0)
        result.output.append(buffer, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    result.exited = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    result.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    return result;
}

}  // namespace sltest
