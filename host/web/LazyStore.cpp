// LazyStore.cpp — a service's store, opened at its first use (see LazyStore.h).
#include "LazyStore.h"

#include "eng/KeyValueStore.h"
#include "eng/Log.h"

namespace host {

LazyStore::LazyStore(std::string path, std::string failure)
    : path_(std::move(path)), failure_(std::move(failure)) {}

LazyStore::~LazyStore() = default;

eng::KeyValueStore* LazyStore::get() {
    if (store_) return store_.get();
    if (failed_) return nullptr;
    auto store = std::make_unique<eng::KeyValueStore>(path_);
    if (!store->isWritable()) {
        eng::log("%s in %s", failure_.c_str(), path_.c_str());
        failed_ = true;  // once: the game goes on without the service, the log says it once
        return nullptr;
    }
    store_ = std::move(store);
    return store_.get();
}

}  // namespace host
