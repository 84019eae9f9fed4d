// RateLimiter.h — at most a number of requests per minute for each key (an address, a
// player), with short bursts allowed: a bucket of that many tokens per key, refilled
// evenly. Buckets that are full again are forgotten, so the table stays small. Thread-safe.
#pragma once

#include <mutex>
#include <string>
#include <unordered_map>

namespace server {

class RateLimiter {
public:
    /// `perMinute` 0: no limit.
    explicit RateLimiter(double perMinute) : perMinute_(perMinute) {}
    /// Takes one token of `key`'s bucket at `nowMs`; false when it is empty.
    bool allow(const std::string& key, long long nowMs);
    /// Seconds until `key` has a token again (at least 1).
    int retryAfterSeconds() const;

private:
    struct Bucket {
        double tokens;
        long long atMs;
    };
    double perMinute_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
    long long lastSweepMs_ = 0;
};

}  // namespace server
