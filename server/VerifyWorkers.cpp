// VerifyWorkers.cpp — the workers' loop.
#include "VerifyWorkers.h"

#include <unistd.h>

#include <chrono>

#include "Clock.h"
#include "Secrets.h"

namespace server {

namespace {
// Another process may add runs to a shared database: look again this often without a wake.
constexpr auto kPoll = std::chrono::milliseconds(250);
}  // namespace

VerifyWorkers::VerifyWorkers(Storage& storage, Metrics& metrics, VerifierConfig config, long long leaseMs)
    : storage_(storage), metrics_(metrics), config_(std::move(config)), leaseMs_(leaseMs) {}

VerifyWorkers::~VerifyWorkers() { stop(); }

void VerifyWorkers::start(int count) {
    // The owner names this process and worker, so a claim is never mistaken for another's.
    const std::string process = std::to_string(getpid()) + "-" + randomHex(4);
    for (int i = 0; i < count; ++i)
        threads_.emplace_back([this, owner = process + "-" + std::to_string(i)] { work(owner); });
}

void VerifyWorkers::wake() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ++wakes_;
    }
    wake_.notify_all();
}

void VerifyWorkers::stop() {
    stopping_ = true;
    wake_.notify_all();
    for (std::thread& t : threads_)
        if (t.joinable()) t.join();
    threads_.clear();
}

void VerifyWorkers::work(const std::string& owner) {
    while (!stopping_) {
        long long seen = 0;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            seen = wakes_;
        }
        std::optional<ClaimedRun> run = storage_.claimRun(owner, nowMs(), leaseMs_);
        if (!run) {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait_for(lock, kPoll, [&] { return stopping_ || wakes_ != seen; });
            continue;
        }
        const Verdict verdict = verifyRun(run->id, run->replay, storage_.progress(run->player), config_);
        // A lost claim (the lease ran out and another process took the run) decides nothing.
        if (storage_.finishRun(run->id, owner, verdict, nowMs())) {
            metrics_.countVerdict(verdict.verified, verdict.verifySeconds);
            wake();  // the player's next run may wait for this one
        }
    }
}

}  // namespace server
