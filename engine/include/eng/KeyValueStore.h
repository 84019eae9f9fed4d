// KeyValueStore.h — the player's persistent settings: SQLite on a desktop, the browser's
// storage on the web.
//
// Typed get with a default and set; every set is committed at once (one durable
// transaction), so a value written is never lost or torn when the process is killed, and
// writes that belong together can share one transaction. A set the file cannot keep (a
// full disk, a read-only folder) is still answered for the rest of the session and written
// again with the next set, at flush() and when the store closes.
// The shared store lives in the save folder the host sets, and one process at a time owns a
// save folder (a second one reads it and keeps its changes for its session only); tests open
// their own files.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace eng {

class KeyValueFile;

/// A durable string → value store.
class KeyValueStore {
public:
    /// Opens (creating if needed) the store at `path`. Failure is logged; the store then
    /// answers defaults. A store that can only be read (a read-only folder or file, a full
    /// disk) answers its saved values. Either way the values set are answered for the
    /// session, and written when the file can take them.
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
    /// True when writes can be made (false: closed, or readable only).
    bool isWritable() const;
    /// True when every value set has been written to the file (false: some are held for
    /// this session only, until the file takes them).
    bool keepsChanges() const { return unsaved_.empty(); }
    /// How many transactions this store has committed to its file (each set outside
    /// writeTogether is one, each outermost writeTogether one).
    int transactionsCommitted() const { return committed_; }
    /// Counts every value set or removed through this store and every move to another file:
    /// while it stays the same, a value read before still holds in this process (the save
    /// folder's lock keeps a second copy from writing), so a caller may keep what it read.
    unsigned long long changeCount() const { return changes_; }
    /// Called once, on the frame thread, the first time the shared store finds that it
    /// cannot keep the changes (when it opens, or when a write fails; at once when that was
    /// found before the handler was set); null: nothing.
    static void setChangesNotKeptHandler(std::function<void()> handler);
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
    /// Every set is durable when it returns, if the file can take it; this tries again to
    /// write the values it could not.
    void flush();
    /// Runs `writes` (sets and removes of this store) as one transaction: a process killed
    /// meanwhile keeps all of them or none. Reads inside see the writes made so far and
    /// nothing another process writes meanwhile, so a value read, changed and written back
    /// inside loses no change; calls nest (the outermost commits).
    void writeTogether(const std::function<void()>& writes);

private:
    KeyValueStore(const std::string& path, bool ownsFolder);
    /// Closes the current file and opens `path` in its place (the shared store moving folder).
    void openAt(const std::string& path);
    /// Sets (a value) or removes (none) `key`, and writes it unless a transaction runs.
    void store(const std::string& key, std::optional<std::string> value);
    /// Writes the values held for the session in one transaction inside which `writes` runs;
    /// true when they are all in the file.
    bool writeHeld(const std::function<void()>& writes);
    /// The text of `key`: held for the session, else the file's.
    bool read(const std::string& key, std::string& out) const;
    /// Says (once) that changes are not being kept.
    void reportNotKept();
    /// Takes the save folder's lock (the shared store); false when another process has it.
    bool lockFolder(const std::string& directory);
    void unlockFolder();

    std::string path_;
    std::unique_ptr<KeyValueFile> file_;
    // Values set that the file has not kept yet (no value: removed), answered before it.
    std::map<std::string, std::optional<std::string>> unsaved_;
    int depth_ = 0;           // writeTogether calls under way
    int committed_ = 0;       // transactions committed
    unsigned long long changes_ = 0;  // sets, removes and moves (changeCount)
    bool ownsFolder_ = false;  // the shared store: takes the folder's lock, tells the handler
    bool reported_ = false;    // "not kept" was said
    int lockFd_ = -1;          // the save folder's lock file, while held
};

}  // namespace eng
