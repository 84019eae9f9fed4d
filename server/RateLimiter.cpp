// RateLimiter.cpp — token buckets.
#include "RateLimiter.h"

#include <algorithm>
#include <cmath>

namespace server {

bool RateLimiter::allow(const std::string& key, long long nowMs) {
    if (perMinute_ <= 0) return true;
    std::lock_guard<std::mutex> lock(mutex_);
    const double perMs = perMinute_ / 60000.0;
    // Once a minute at most, drops the buckets that would be full by now. Nothing is lost, because
    // a new key starts with a full bucket.
    if (nowMs - lastSweepMs_ > 60000) {
        lastSweepMs_ = nowMs;
        for (auto it = buckets_.begin(); it != buckets_.end();)
            it = it->second.tokens + double(nowMs - it->second.atMs) * perMs >= perMinute_
                     ? buckets_.erase(it)
                     : std::next(it);
    }
    auto [it, added] = buckets_.try_emplace(key, Bucket{perMinute_, nowMs});
    Bucket& b = it->second;
    // At 60 per minute, 500 ms restore half a token. A clock that steps back adds nothing.
    b.tokens = std::min(perMinute_, b.tokens + double(std::max(0LL, nowMs - b.atMs)) * perMs);
    b.atMs = nowMs;
    if (b.tokens < 1) return false;
    b.tokens -= 1;
    return true;
}

// At 7 per minute, 60/7 is 8.57, rounded up to 9.
int RateLimiter::retryAfterSeconds() const {
    return perMinute_ <= 0 ? 1 : std::max(1, int(std::ceil(60.0 / perMinute_)));
}

}  // namespace server
