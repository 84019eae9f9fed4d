// main.cpp — searchlight-server: the score server that verifies every run by replaying it.
//
// Reads the command line, opens the database (migrating it), digests the content the runs
// must have been played with, starts the verifiers and serves the API until SIGINT or
// SIGTERM. Those signals are taken by one thread (sigwait), so a stop is orderly: no new
// runs are claimed, the ones being verified finish or are killed with the server.
// Depends on ServerOptions.h, Storage.h, ApiServer.h, VerifyWorkers.h, the host's ContentDigest.h.
#include <signal.h>
#include <stdlib.h>  // mkdtemp
#include <unistd.h>  // access

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "ApiServer.h"
#include "ContentDigest.h"
#include "ServerOptions.h"
#include "Storage.h"
#include "VerifyWorkers.h"

#ifndef SL_CONTENT_DIR
#define SL_CONTENT_DIR "content"
#endif
#ifndef SL_GAME_PROGRAM
#define SL_GAME_PROGRAM "searchlight"
#endif

namespace {

namespace fs = std::filesystem;

// A file beside this program's own, else the one the build made.
std::string besideServer(const std::string& name, const std::string& built) {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const fs::path beside = self.parent_path() / name;
        if (fs::exists(beside, ec)) return beside.string();
    }
    return built;
}

int setProgress(server::Storage& storage, const server::ServerOptions& o) {
    server::Progress progress;
    for (const auto& [key, value] : o.setProgressValues) {
        bool known = false;
        for (const std::string& k : server::Progress::keys()) known |= k == key;
        if (!known) {
            std::fprintf(stderr, "searchlight-server: %s is not part of a progress\n", key.c_str());
            return 2;
        }
        progress.values[key] = value;
    }
    if (!storage.setProgress(o.setProgressPlayer, progress)) {
        std::fprintf(stderr, "searchlight-server: no player %s\n", o.setProgressPlayer.c_str());
        return 1;
    }
    std::printf("%s: %s\n", o.setProgressPlayer.c_str(), progress.describe().c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const server::ServerOptionsResult parsed = server::parseServerOptions({argv + 1, argv + argc});
    if (!parsed.ok) {
        std::fprintf(stderr, "searchlight-server: %s (see --help)\n", parsed.error.c_str());
        return 2;
    }
    const server::ServerOptions& o = parsed.options;
    if (o.help) {
        std::fputs(server::serverUsage().c_str(), stdout);
        return 0;
    }
    std::string error;
    std::unique_ptr<server::Storage> storage = server::openStorage(o.database, o.workers + 8, error);
    if (!storage) {
        std::fprintf(stderr, "searchlight-server: %s\n", error.c_str());
        return 1;
    }
    if (!o.setProgressPlayer.empty()) return setProgress(*storage, o);

    server::VerifierConfig config;
    config.contentDir = o.contentDir.empty() ? SL_CONTENT_DIR : o.contentDir;
    config.gameProgram =
        o.gameProgram.empty() ? besideServer("searchlight-verify", SL_GAME_PROGRAM) : o.gameProgram;
    config.contentDigest = host::contentDigest(config.contentDir);
    if (config.contentDigest.empty()) {
        std::fprintf(stderr, "searchlight-server: the content folder %s cannot be read\n",
                     config.contentDir.c_str());
        return 1;
    }
    if (access(config.gameProgram.c_str(), X_OK) != 0) {
        std::fprintf(stderr, "searchlight-server: the game's program %s cannot be run (see --game)\n",
                     config.gameProgram.c_str());
        return 1;
    }
    config.limits.cpuSeconds = o.cpuSeconds;
    config.limits.memoryBytes = o.memoryMb * 1024 * 1024;
    config.limits.wallSeconds = o.timeoutSeconds;
    // Each verification writes a replay, a report and the game's saves there, and the saves
    // flush every write: in memory (/dev/shm) where the system has it, those flushes cost nothing.
    std::error_code memoryError;
    const fs::path memory = "/dev/shm";
    const fs::path workBase = fs::is_directory(memory, memoryError) && access(memory.c_str(), W_OK) == 0
                                  ? memory
                                  : fs::temp_directory_path();
    std::string work = (workBase / "searchlight-server-XXXXXX").string();
    if (!mkdtemp(work.data())) {
        std::fputs("searchlight-server: cannot make a working folder\n", stderr);
        return 1;
    }
    config.workDir = work;

    // Only the signal thread hears SIGINT and SIGTERM; every thread made after this inherits the mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);

    server::Metrics metrics;
    const double lease = o.leaseSeconds > 0 ? o.leaseSeconds : o.timeoutSeconds + 30;
    server::VerifyWorkers workers(*storage, metrics, config, (long long)(lease * 1000));
    server::ApiLimits limits;
    limits.requestsPerMinute = o.requestsPerMinute;
    limits.runsPerMinute = o.runsPerMinute;
    limits.maxReplayBytes = config.maxReplayBytes;
    limits.corsOrigin = o.corsOrigin;
    server::ApiServer api(*storage, metrics, limits, [&workers] { workers.wake(); });
    const int port = api.bind(o.host, o.port);
    if (port < 0) {
        std::fprintf(stderr, "searchlight-server: cannot listen on %s:%d\n", o.host.c_str(), o.port);
        fs::remove_all(work);
        return 1;
    }
    workers.start(o.workers);
    std::thread stopper([&] {
        int sig = 0;
        sigwait(&stopSignals, &sig);
        api.stop();
    });
    stopper.detach();
    std::printf("searchlight-server: listening on %s:%d, %d workers, content %s\n", o.host.c_str(), port,
                o.workers, config.contentDigest.c_str());
    std::fflush(stdout);
    if (!o.portFile.empty()) {
        // Written whole under another name, then renamed: a reader never sees half a number.
        const std::string temporary = o.portFile + ".part";
        std::ofstream(temporary) << port << "\n";
        fs::rename(temporary, o.portFile);
    }
    const bool served = api.listen();
    workers.stop();
    std::error_code ec;
    fs::remove_all(work, ec);
    return served ? 0 : 1;
}
