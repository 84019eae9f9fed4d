// VerifyWorkers.h — N threads that take runs from the storage's queue, verify each
// (RunVerifier) and record the verdict. A run is claimed with a lease: if this process
// dies mid-verification, the run goes back to the queue when the lease runs out and any
// process over the same database verifies it. Depends on Storage.h, RunVerifier.h, Metrics.h.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Metrics.h"
#include "RunVerifier.h"
#include "Storage.h"

namespace server {

class VerifyWorkers {
public:
    VerifyWorkers(Storage& storage, Metrics& metrics, VerifierConfig config, long long leaseMs);
    ~VerifyWorkers();

    void start(int count);
    /// Lets a waiting worker look at the queue now (a run was added).
    void wake();
    /// Stops taking runs and waits for the ones being verified.
    void stop();

private:
    void work(const std::string& owner);

    Storage& storage_;
    Metrics& metrics_;
    const VerifierConfig config_;
    const long long leaseMs_;
    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable wake_;
    long long wakes_ = 0;
    std::atomic<bool> stopping_{false};
};

}  // namespace server
