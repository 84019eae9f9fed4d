// StoredAnalytics.h — the web build's analytics: the records of the last kKeptRecords calls
// in the browser's storage.
//
// A record (Analytics.h) per call, in a key-value store of its own: a ring of kKeptRecords
// slots and the number of the next record, so the storage never fills up however long the
// game is played. Nothing leaves the machine. Depends on Analytics.h, LazyStore.h, eng/KeyValueStore.h.
#pragma once

#include <string>
#include <vector>

#include "Analytics.h"
#include "LazyStore.h"

namespace host {

/// The analytics records in a store at `path`.
class StoredAnalytics : public Analytics {
public:
    /// Records kept; older ones are overwritten.
    static constexpr int kKeptRecords = 1000;

    explicit StoredAnalytics(std::string path);
    ~StoredAnalytics() override;
    StoredAnalytics(const StoredAnalytics&) = delete;
    StoredAnalytics& operator=(const StoredAnalytics&) = delete;

    bool record(const std::string& method, const std::vector<eng::HostArg>& args) override;
    /// The records kept, oldest first.
    std::vector<std::string> records();

private:
    LazyStore store_;
};

}  // namespace host
