// KeyValueFile.h — where the key-value store keeps its texts (engine-internal).
//
// The store's typed layer (KeyValueStore.cpp) is the same everywhere; the file under it is
// the platform's: an SQLite database on a desktop (platform/sqlite), the browser's storage
// in the web build (platform/web). A file that cannot be opened is still an object: it
// answers nothing and drops writes, and said why in the log.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace eng {

/// One store's texts, by key.
class KeyValueFile {
public:
    virtual ~KeyValueFile() = default;
    /// True when it answers saved values (false: it answers nothing).
    virtual bool isOpen() const = 0;
    /// True when writes are kept.
    virtual bool isWritable() const = 0;
    /// The text of `key` into `out`; false when there is none.
    virtual bool read(const std::string& key, std::string& out) const = 0;
    /// Stores `value` under `key`, durably by the time it returns (failures logged).
    virtual void write(const std::string& key, const std::string& value) = 0;
    /// Removes `key`.
    virtual void erase(const std::string& key) = 0;
    /// Runs `writes` (writes and erasures of this file) so that a process killed meanwhile
    /// keeps all of them or none; reads inside see the writes so far; calls nest.
    virtual void writeTogether(const std::function<void()>& writes) = 0;
};

/// Opens (creating when needed) the platform's store at `path`; never null.
std::unique_ptr<KeyValueFile> openKeyValueFile(const std::string& path);

}  // namespace eng
