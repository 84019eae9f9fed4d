// ChildProcess.cpp — fork, limits, exec; waiting with a deadline.
//
// Between fork and exec the child only makes async-signal-safe calls (the server has many
// threads): everything it needs, the argument vector included, is made before the fork.
#include "ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string_view>
#include <thread>

extern char** environ;

namespace server {

ChildOutcome runChild(const std::vector<std::string>& argv, const ChildLimits& limits,
                      const std::string& errorFile, const std::string& tempDir) {
    ChildOutcome outcome;
    std::vector<std::string> store = argv;
    std::vector<char*> args;
    for (std::string& a : store) args.push_back(a.data());
    args.push_back(nullptr);
    std::string tmpdir = "TMPDIR=" + tempDir;
    std::vector<char*> env;
    for (char** e = environ; *e; ++e)
        if (std::string_view(*e).rfind("TMPDIR=", 0) != 0) env.push_back(*e);
    env.push_back(tmpdir.data());
    env.push_back(nullptr);
    const rlimit cpu{rlim_t(limits.cpuSeconds), rlim_t(limits.cpuSeconds) + 1};
    const rlimit memory{rlim_t(limits.memoryBytes), rlim_t(limits.memoryBytes)};
    const rlimit noCore{0, 0};
    const pid_t parent = getpid();

    const auto started = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid < 0) return outcome;
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(127);  // the server died before the line above
        setrlimit(RLIMIT_CPU, &cpu);
        if (limits.memoryBytes > 0) setrlimit(RLIMIT_AS, &memory);
        setrlimit(RLIMIT_CORE, &noCore);
        const int devNull = open("/dev/null", O_RDWR);
        const int errors = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (devNull < 0 || errors < 0) _exit(127);
        dup2(devNull, 0);
        dup2(devNull, 1);
        dup2(errors, 2);
        // The server's sockets and database stay with the server.
        for (int fd = 3; fd < 1024; ++fd) close(fd);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);  // the server blocks SIGTERM in its threads
        execve(args[0], args.data(), env.data());
        _exit(127);
    }

    const auto deadline = started + std::chrono::duration<double>(limits.wallSeconds);
    // A process descriptor becomes readable the moment the child ends, so the wait ends then
    // rather than at the next of a series of naps (which overslept a 30 ms replay by up to 20 ms).
    // Without one (a kernel before 5.3) the naps it is.
    const int exited = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    auto pause = std::chrono::microseconds(500);
    int status = 0;
    for (;;) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (done < 0) {
            if (exited >= 0) close(exited);
            return outcome;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            if (exited >= 0) close(exited);
            outcome.end = ChildOutcome::End::TimedOut;
            outcome.seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            return outcome;
        }
        if (exited >= 0) {
            pollfd ended{exited, POLLIN, 0};
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
            poll(&ended, 1, static_cast<int>(std::min<long long>(left, 1000)));
        } else {
            std::this_thread::sleep_for(pause);
            pause = std::min(pause * 2, std::chrono::microseconds(20000));
        }
    }
    if (exited >= 0) close(exited);
    outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (WIFEXITED(status)) {
        outcome.end = ChildOutcome::End::Exited;
        outcome.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        outcome.end = ChildOutcome::End::Signalled;
        outcome.signal = WTERMSIG(status);
    }
    return outcome;
}

}  // namespace server
