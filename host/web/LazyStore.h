// LazyStore.h — a key-value store of the web host's services, opened at its first use.
//
// The leaderboard and the analytics each keep a store of their own in the browser's storage;
// it is opened when first needed, and a storage that keeps nothing (switched off, some
// private modes) is said once in the log and then answered with null, so the game goes on
// without the service. Depends on eng/KeyValueStore.h, eng/Log.h.
#pragma once

#include <memory>
#include <string>

namespace eng {
class KeyValueStore;
}

namespace host {

/// The store at `path`, opened at the first get().
class LazyStore {
public:
    /// `failure` starts the log line when the store keeps nothing ("<failure> in <path>").
    LazyStore(std::string path, std::string failure);
    ~LazyStore();
    LazyStore(const LazyStore&) = delete;
    LazyStore& operator=(const LazyStore&) = delete;

    /// The open store, or null when it keeps nothing (logged at the first call).
    eng::KeyValueStore* get();

private:
    std::string path_, failure_;
    std::unique_ptr<eng::KeyValueStore> store_;
    bool failed_ = false;
};

}  // namespace host
