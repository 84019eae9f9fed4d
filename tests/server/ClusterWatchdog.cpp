// sl_cluster_watchdog — stops a test's private PostgreSQL cluster when the test process dies,
// however it dies (a crash, SIGKILL, a timeout), and removes the cluster's folder.
//
//   sl_cluster_watchdog FOLDER STOP-PROGRAM [ARGUMENTS...]
//
// Its standard input is the read end of a pipe whose only write end the test process holds:
// when that process ends the pipe closes, and the watchdog runs the stop command (pg_ctl
// stop, as the cluster's owner) and removes FOLDER. A test process that stopped the cluster
// itself writes one byte first, and the watchdog leaves without doing anything. It runs in
// a session of its own (the test kit starts it so), so a Ctrl-C on the terminal leaves it to
// do its work. Depends on POSIX.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <vector>

extern char** environ;

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    signal(SIGHUP, SIG_IGN);
    signal(SIGINT, SIG_IGN);
    char byte = 0;
    ssize_t got;
    while ((got = read(0, &byte, 1)) < 0 && errno == EINTR) {
    }
    if (got == 1) return 0;  // stopped by the test process itself
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[2], nullptr, nullptr, argv + 2, environ) == 0) {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(argv[1], ec);
    return 0;
}
