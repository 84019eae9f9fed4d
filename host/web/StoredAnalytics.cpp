// StoredAnalytics.cpp — a ring of records in the key-value store.
#include "StoredAnalytics.h"

#include <algorithm>  // max
#include <cstdint>    // INT32_MAX

#include "eng/KeyValueStore.h"

namespace host {

namespace {

constexpr const char* kNext = "next";

std::string slot(long long number) {
    return "record " + std::to_string(number % StoredAnalytics::kKeptRecords);
}

}  // namespace

StoredAnalytics::StoredAnalytics(std::string path)
    : store_(std::move(path), "analytics: cannot keep records") {}

StoredAnalytics::~StoredAnalytics() = default;

bool StoredAnalytics::record(const std::string& method, const std::vector<eng::HostArg>& args) {
    eng::KeyValueStore* store = store_.get();
    if (!store) return false;
    // The count is an int in the store; it wraps long after anyone could play that much.
    const int number = std::max(0, store->getInt(kNext, 0));
    const std::string text = line(method, args);
    store->setString(slot(number), text);
    store->setInt(kNext, number == INT32_MAX ? 0 : number + 1);
    return store->getString(slot(number), "") == text;
}

std::vector<std::string> StoredAnalytics::records() {
    std::vector<std::string> out;
    eng::KeyValueStore* store = store_.get();
    if (!store) return out;
    const int next = std::max(0, store->getInt(kNext, 0));
    for (int n = std::max(0, next - kKeptRecords); n < next; ++n)
        out.push_back(store->getString(slot(n), ""));
    return out;
}

}  // namespace host
