// ChildProcess.h — runs a program with an argument vector (never a shell) under limits:
// CPU seconds and address space (setrlimit, in the child before it starts the program),
// and a wall-clock timeout after which it is killed. Its standard input and output are
// /dev/null, its errors go to a file, and it dies with the server (PR_SET_PDEATHSIG), so a
// verification never outlives the process that asked for it. Depends on POSIX, Linux prctl.
#pragma once

#include <string>
#include <vector>

namespace server {

struct ChildLimits {
    int cpuSeconds = 60;
    long long memoryBytes = 0;  ///< 0: no limit on the address space (sanitizer builds need none)
    double wallSeconds = 120;
};

struct ChildOutcome {
    enum class End { Exited, Signalled, TimedOut, NotStarted } end = End::NotStarted;
    int exitCode = -1;   ///< when Exited
    int signal = 0;      ///< when Signalled
    double seconds = 0;  ///< wall time it ran
};

/// Runs `argv` (argv[0] is the program's path) and waits for it within `limits`, with the
/// server's environment and `tempDir` as its TMPDIR (where the game makes a replay's save folder).
ChildOutcome runChild(const std::vector<std::string>& argv, const ChildLimits& limits,
                      const std::string& errorFile, const std::string& tempDir);

}  // namespace server
