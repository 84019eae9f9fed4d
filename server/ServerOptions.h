// ServerOptions.h — the command line of searchlight-server.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace server {

struct ServerOptions {
    std::string host = "127.0.0.1";
    int port = 8080;  ///< 0: any free port (--port-file says which)
    std::string database = "scores.db";
    int workers = 2;
    std::string contentDir, gameProgram;  ///< empty: the defaults next to the server
    int cpuSeconds = 60;
    long long memoryMb = 1024;  ///< 0: no limit
    double timeoutSeconds = 120;
    double leaseSeconds = 0;  ///< 0: the timeout and half a minute more
    double requestsPerMinute = 600, runsPerMinute = 30;
    std::string corsOrigin;
    std::string portFile;
    /// --set-progress PLAYER KEY=VALUE...: an operator's command instead of serving.
    std::string setProgressPlayer;
    std::vector<std::pair<std::string, long long>> setProgressValues;
    bool help = false;
};

struct ServerOptionsResult {
    bool ok = false;
    std::string error;
    ServerOptions options;
};

ServerOptionsResult parseServerOptions(const std::vector<std::string>& args);
std::string serverUsage();

}  // namespace server
