// Metrics.h — the server's counters, written in Prometheus' text format for GET /metrics:
// requests by route and status, runs verified and rejected, the queue's length, and the
// seconds verifications took (a histogram). Safe from any thread.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace server {

class Metrics {
public:
    void countRequest(const std::string& route, int status);
    void countVerdict(bool verified, double seconds);
    /// The exposition text, with the queue's length as it is now.
    std::string text(long long queueLength) const;

    /// The route a path is counted under: ids become ":id", unknown paths "other".
    static std::string routeOf(const std::string& method, const std::string& path);

private:
    mutable std::mutex mutex_;
    std::map<std::pair<std::string, int>, long long> requests_;
    long long verified_ = 0, rejected_ = 0;
    std::vector<long long> buckets_ = std::vector<long long>(kBounds.size(), 0);
    long long verifications_ = 0;
    double verifySeconds_ = 0;

    static const std::vector<double> kBounds;
};

}  // namespace server
