// ApiServer.h — the score server's HTTP API (JSON; errors as {"error": "..."} with a 4xx or
// 5xx status): players and their names, runs uploaded as replay text and their verdicts,
// the leaderboards, the replays of verified runs, analytics batches, health and metrics.
// Every request is counted by route and status; each address, and each player's uploads,
// have a rate limit; bodies have a size limit. Depends on cpp-httplib, Storage.h,
// Metrics.h, RateLimiter.h, RequestBodies.h, VerifyWorkers.h (woken by an upload).
#pragma once

#include <httplib.h>

#include <functional>
#include <string>

#include "Metrics.h"
#include "RateLimiter.h"
#include "ReplayFile.h"  // the size a replay may have
#include "Storage.h"

namespace server {

struct ApiLimits {
    double requestsPerMinute = 600;  ///< per client address
    double runsPerMinute = 30;       ///< uploads per player
    size_t maxReplayBytes = host::Replay::kMaxFileBytes;
    size_t maxSmallBody = 256u << 10;  ///< every body but a replay
    std::string corsOrigin;            ///< a web page's origin allowed to call the API ("" none, "*" any)
};

class ApiServer {
public:
    /// `runAdded` is called after each upload (it wakes the verifiers).
    ApiServer(Storage& storage, Metrics& metrics, ApiLimits limits, std::function<void()> runAdded);

    /// Binds `host`:`port` (0: a free port); the port bound, or -1.
    int bind(const std::string& host, int port);
    /// Serves until stop().
    bool listen();
    void stop();

private:
    void routes();
    std::optional<std::string> authorise(const httplib::Request& req, httplib::Response& res);

    Storage& storage_;
    Metrics& metrics_;
    ApiLimits limits_;
    std::function<void()> runAdded_;
    RateLimiter perAddress_, perPlayer_;
    httplib::Server http_;
};

}  // namespace server
