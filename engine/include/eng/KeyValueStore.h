// KeyValueStore.h — the player's persistent settings, on SQLite.
//
// Typed get with a default and set; every set is committed at once (one durable
// transaction), so a value written is never lost or torn when the process is killed.
// The shared store lives in the save folder the host sets; tests open their own files.
#pragma once

#include <memory>
#include <string>

namespace eng {

/// A durable string → value store.
class KeyValueStore {
public:
    /// Opens (creating if needed) the store at `path`. Failure is logged; the store then
    /// answers defaults and ignores writes. A store that can only be read (a read-only
    /// folder or file) answers its saved values and ignores writes (logged once).
    explicit KeyValueStore(const std::string& path);
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    /// The process-wide store, opened on first use in the save folder.
    static KeyValueStore& shared();
    /// Sets the save folder of the shared store (created if needed); an open shared store
    /// moves to the new folder. Empty = the default folder.
    static void setSaveDirectory(const std::string& directory);
    static const std::string& getSaveDirectory();

    /// True when the store answers saved values (false: it answers defaults).
    bool isOpen() const;
    /// True when writes are kept (false: closed, or readable only).
    bool isWritable() const;
    /// The file the store uses.
    const std::string& getPath() const;
    bool getBool(const std::string& key, bool defaultValue) const;
    int getInt(const std::string& key, int defaultValue) const;
    float getFloat(const std::string& key, float defaultValue) const;
    std::string getString(const std::string& key, const std::string& defaultValue) const;
    void setBool(const std::string& key, bool value);
    void setInt(const std::string& key, int value);
    void setFloat(const std::string& key, float value);
    void setString(const std::string& key, const std::string& value);
    /// True when `key` has a value.
    bool has(const std::string& key) const;
    void remove(const std::string& key);
    /// Every set is already durable; kept for callers that flush explicitly.
    void flush() {}

private:
    /// Closes the current file and opens `path` in its place (the shared store moving folder).
    void openAt(const std::string& path);

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng
