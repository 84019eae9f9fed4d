// StoredAnalytics.cpp — a ring of records in the key-value store.
#include "StoredAnalytics.h"

#include <algorithm>  // max
#include <cstdint>    // INT32_MAX

#include "eng/KeyValueStore.h"
#include "eng/Log.h"

namespace host {

namespace {

constexpr const char* kNext = "next";

std::string slot(long long number) {
    return "record " + std::to_string(number % StoredAnalytics::kKeptRecords);
}

}  // namespace

StoredAnalytics::StoredAnalytics(std::string path) : path_(std::move(path)) {}

StoredAnalytics::~StoredAnalytics() = default;

bool StoredAnalytics::ensureOpen() {
    if (store_) return true;
    if (failed_) return false;
    auto store = std::make_unique<eng::KeyValueStore>(path_);
    if (!store->isWritable()) {
        eng::log("analytics: cannot keep records in %s", path_.c_str());
        failed_ = true;
        return false;
    }
    store_ = std::move(store);
    return true;
}

bool StoredAnalytics::record(const std::string& method, const std::vector<eng::HostArg>& args) {
    if (!ensureOpen()) return false;
    // The count is an int in the store; it wraps long after anyone could play that much.
    const int number = std::max(0, store_->getInt(kNext, 0));
    const std::string text = line(method, args);
    store_->setString(slot(number), text);
    store_->setInt(kNext, number == INT32_MAX ? 0 : number + 1);
    return store_->getString(slot(number), "") == text;
}

std::vector<std::string> StoredAnalytics::records() {
    std::vector<std::string> out;
    if (!ensureOpen()) return out;
    const int next = std::max(0, store_->getInt(kNext, 0));
    for (int n = std::max(0, next - kKeptRecords); n < next; ++n)
        out.push_back(store_->getString(slot(n), ""));
    return out;
}

}  // namespace host
