// KeyValueStore.h — the player's persistent settings: SQLite on a desktop, the browser's
// storage on the web.
//
// Typed get with a default and set; every set is committed at once (one durable
// transaction), so a value written is never lost or torn when the process is killed, and
// writes that belong together can share one transaction.
// The shared store lives in the save folder the host sets; tests open their own files.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace eng {

class KeyValueFile;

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
    /// moves to the new folder. Empty = the default folder: the engine configuration's save
    /// folder name in $XDG_DATA_HOME, else in ~/.local/share.
    static void setSaveDirectory(const std::string& directory);
    /// The save folder of the shared store (the default one until set).
    static const std::string& getSaveDirectory();

    /// True when the store answers saved values (false: it answers defaults).
    bool isOpen() const;
    /// True when writes are kept (false: closed, or readable only).
    bool isWritable() const;
    /// The file the store uses.
    const std::string& getPath() const;
    /// The boolean of `key` ("true"/"1", "false"/"0"), or `defaultValue`.
    bool getBool(const std::string& key, bool defaultValue) const;
    /// The whole number of `key`, or `defaultValue`.
    int getInt(const std::string& key, int defaultValue) const;
    /// The decimal of `key`, or `defaultValue`.
    float getFloat(const std::string& key, float defaultValue) const;
    /// The text of `key`, or `defaultValue`.
    std::string getString(const std::string& key, const std::string& defaultValue) const;
    /// Stores a boolean (durable when this returns).
    void setBool(const std::string& key, bool value);
    /// Stores a whole number.
    void setInt(const std::string& key, int value);
    /// Stores a decimal (its shortest exact text).
    void setFloat(const std::string& key, float value);
    /// Stores a text.
    void setString(const std::string& key, const std::string& value);
    /// True when `key` has a value.
    bool has(const std::string& key) const;
    /// Forgets `key`.
    void remove(const std::string& key);
    /// Every set is already durable; kept for callers that flush explicitly.
    void flush() {}
    /// Runs `writes` (sets and removes of this store) as one transaction: a process killed
    /// meanwhile keeps all of them or none. Reads inside see the writes made so far; calls
    /// nest (the outermost commits).
    void writeTogether(const std::function<void()>& writes);

private:
    /// Closes the current file and opens `path` in its place (the shared store moving folder).
    void openAt(const std::string& path);

    std::string path_;
    std::unique_ptr<KeyValueFile> file_;
};

}  // namespace eng
