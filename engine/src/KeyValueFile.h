// KeyValueFile.h — where the key-value store keeps its texts (engine-internal).
//
// The store's typed layer (KeyValueStore.cpp) is the same everywhere; the file under it is
// the platform's: an SQLite database on a desktop (platform/sqlite), the browser's storage
// in the web build (platform/web). A file that cannot be opened is still an object: it
// answers nothing and keeps no writes, and said why in the log. Whether a write was kept is
// answered, so the layer above can hold what was not and write it again later.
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
    /// True when writes can be made.
    virtual bool isWritable() const = 0;
    /// The text of `key` into `out`; false when there is none.
    virtual bool read(const std::string& key, std::string& out) const = 0;
    /// Stores `value` under `key`; true when it was made (durable by the time it returns,
    /// or, inside writeTogether, once that commits). Failures are logged.
    virtual bool write(const std::string& key, const std::string& value) = 0;
    /// Removes `key`; true when it was made.
    virtual bool erase(const std::string& key) = 0;
    /// Runs `writes` (writes and erasures of this file) as one transaction: kept when it
    /// returns true and the commit succeeds, dropped otherwise; a process killed meanwhile
    /// keeps all of them or none. Reads inside see the writes so far and what was committed
    /// before the transaction began (no other writer comes in between). Returns whether
    /// the writes were kept. `writes` runs even when the file cannot be written.
    virtual bool writeTogether(const std::function<bool()>& writes) = 0;
    /// For a file that could not be written (full disk, read-only folder): tries to open
    /// it for writing again. True when it is writable now.
    virtual bool reopenForWriting() = 0;
};

/// Opens (creating when needed) the platform's store at `path`; never null. `readOnly`: only
/// read it, never write or create it (another copy of the game owns it).
std::unique_ptr<KeyValueFile> openKeyValueFile(const std::string& path, bool readOnly = false);

}  // namespace eng
