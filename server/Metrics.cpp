// Metrics.cpp — counting, and the exposition format.
#include "Metrics.h"

#include <regex>
#include <sstream>

namespace server {

// Counts requests and verification verdicts in memory and writes them out as Prometheus text. The
// counters share one mutex, which both counting methods and the writer hold for their whole run,
// so a scrape never sees a verdict half counted. The bounds are the histogram's upper limits in
// seconds; counting and writing walk them by the same index, so they must stay in ascending order
// and in step with the buckets.
const std::vector<double> Metrics::kBounds = {0.05, 0.1, 0.25, 0.5, 1, 2.5, 5, 10, 30, 60, 120};

void Metrics::countRequest(const std::string& route, int status) {
    std::lock_guard<std::mutex> lock(mutex_);
    ++requests_[{route, status}];
}

void Metrics::countVerdict(bool verified, double seconds) {
    std::lock_guard<std::mutex> lock(mutex_);
    ++(verified ? verified_ : rejected_);
    ++verifications_;
    verifySeconds_ += seconds;
    // Buckets are cumulative, as the format wants: a run of 0.3 s adds one to the buckets from 0.5
    // up to 120. One of 200 s enters none and shows only in the total.
    for (size_t i = 0; i < kBounds.size(); ++i)
        if (seconds <= kBounds[i]) ++buckets_[i];
}

std::string Metrics::routeOf(const std::string& method, const std::string& path) {
    // The lookahead leaves the following slash in place, so "/v1/runs/0123456789abcdef/replay"
    // becomes "/v1/runs/:id/replay". An id in capitals or of another length stays as it is and
    // ends up under "other".
    static const std::regex id("/[0-9a-f]{16}(?=/|$)");
    const std::string route = std::regex_replace(path, id, "/:id");
    static const char* const known[] = {
        "/v1/players",     "/v1/players/:id/name", "/v1/runs", "/v1/runs/:id", "/v1/runs/:id/replay",
        "/v1/leaderboard", "/v1/analytics",        "/healthz", "/metrics"};
    // Only listed routes get their own label; unknown paths share one per method, so they can't
    // add a series each.
    for (const char* k : known)
        if (route == k) return method + " " + route;
    return method + " other";
}

std::string Metrics::text(long long queueLength) const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::ostringstream out;
    out << "# HELP searchlight_requests_total HTTP requests by route and status.\n"
           "# TYPE searchlight_requests_total counter\n";
    for (const auto& [key, count] : requests_)
        out << "searchlight_requests_total{route=\"" << key.first << "\",status=\"" << key.second << "\"} "
            << count << "\n";
    out << "# HELP searchlight_runs_total Runs decided, by verdict.\n"
           "# TYPE searchlight_runs_total counter\n"
        << "searchlight_runs_total{verdict=\"verified\"} " << verified_ << "\n"
        << "searchlight_runs_total{verdict=\"rejected\"} " << rejected_ << "\n"
        << "# HELP searchlight_queue_length Runs waiting for their verification.\n"
           "# TYPE searchlight_queue_length gauge\n"
        << "searchlight_queue_length " << queueLength << "\n"
        << "# HELP searchlight_verification_seconds Wall time of each run's verification.\n"
           "# TYPE searchlight_verification_seconds histogram\n";
    for (size_t i = 0; i < kBounds.size(); ++i)
        out << "searchlight_verification_seconds_bucket{le=\"" << kBounds[i] << "\"} " << buckets_[i] << "\n";
    // The +Inf bucket must equal the count, so both print the same total.
    out << "searchlight_verification_seconds_bucket{le=\"+Inf\"} " << verifications_ << "\n"
        << "searchlight_verification_seconds_sum " << verifySeconds_ << "\n"
        << "searchlight_verification_seconds_count " << verifications_ << "\n";
    return out.str();
}

}  // namespace server
