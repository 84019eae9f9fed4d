// KeyValueStore.cpp — the player's persistent settings: typed values over a store file.
//
// Values are kept as text in the platform's KeyValueFile (an SQLite database on a desktop,
// the browser's storage in the web build); this layer turns them into bools, ints and floats
// the same way on every platform and whatever the process locale, knows the save folder and
// its lock, and holds for the session the values the file could not keep.
// Depends on: KeyValueFile.h; <filesystem> for the save folder; flock for its lock;
// eng/EngineConfig (its name); eng/Log; eng/Value (parseFloat).
#include "eng/KeyValueStore.h"

#include <fcntl.h>     // the lock file
#include <pwd.h>       // home folder when $HOME is unset
#include <sys/file.h>  // flock
#include <unistd.h>    // getuid, close

#include <cerrno>      // ERANGE
#include <climits>     // INT_MIN, INT_MAX
#include <cstdlib>     // getenv, strtoll
#include <filesystem>  // creating the save folder
#include <functional>  // writeTogether

#include "KeyValueFile.h"
#include "eng/EngineConfig.h"
#include "eng/Log.h"
#include "eng/Value.h"

namespace eng {

namespace fs = std::filesystem;

namespace {

std::string& saveDirectory() {
    static std::string directory;
    return directory;
}

std::string defaultSaveDirectory() {
    const std::string& name = engineConfig().saveFolderName;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // Relative XDG paths are to be ignored, as the base-directory rules say.
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/" + name;
    const char* home = std::getenv("HOME");
    if (home && *home) return std::string(home) + "/.local/share/" + name;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) {
        return std::string(pw->pw_dir) + "/.local/share/" + name;
    }
    return name + "-data";
}

// Whether shared() has run, asked without opening the store as a side effect.
bool& sharedOpened() {
    static bool opened = false;
    return opened;
}

void createFolder(const std::string& directory) {
    if (directory.empty()) return;
    std::error_code ec;
    fs::create_directories(directory, ec);
    if (ec) log("KeyValueStore: cannot create the folder %s: %s", directory.c_str(), ec.message().c_str());
}

// The parsers stop at a zero byte; a stored text may hold one, and is a number only when the
// number runs to the text's end (spaces after it aside).
bool parseInt(const std::string& text, int& out) {
    const char* begin = text.c_str();
    char* end = nullptr;
    // long long, whose range is wider than int's everywhere (a long is as narrow as an int
    // on some platforms, and strtol would clamp an out-of-range text into int's range).
    errno = 0;
    const long long v = std::strtoll(begin, &end, 10);
    if (end == begin || errno == ERANGE) return false;
    while (*end == ' ') ++end;
    if (end != begin + text.size() || v < INT_MIN || v > INT_MAX) return false;
    out = static_cast<int>(v);
    return true;
}

bool parseFloatText(const std::string& text, float& out) {
    const char* end = nullptr;
    float v = parseFloat(text.c_str(), &end);
    if (end == text.c_str()) return false;
    while (*end == ' ') ++end;
    if (end != text.c_str() + text.size()) return false;
    out = v;
    return true;
}

std::function<void()>& notKeptHandler() {
    static std::function<void()> handler;
    return handler;
}

// The shared store said "not kept" before anyone listened (it may open before the launch).
bool& notKeptUnheard() {
    static bool unheard = false;
    return unheard;
}

// The shared store's file, in the save folder (created on the way).
std::string sharedPath() {
    const std::string& directory = KeyValueStore::getSaveDirectory();
    createFolder(directory);
    return directory + "/settings.sqlite";
}

}  // namespace

KeyValueStore::KeyValueStore(const std::string& path) : KeyValueStore(path, false) {}

KeyValueStore::KeyValueStore(const std::string& path, bool ownsFolder) : path_(path), ownsFolder_(ownsFolder) {
    openAt(path);
}

KeyValueStore::~KeyValueStore() {
    flush();  // a last try for what a full disk refused
    file_.reset();
    unlockFolder();
}

void KeyValueStore::openAt(const std::string& path) {
    flush();
    ++changes_;
    file_.reset();  // the old file is closed before the new one opens
    unlockFolder();
    unsaved_.clear();  // they belong to the old file
    reported_ = false;
    path_ = path;
    bool readOnly = false;
    if (ownsFolder_) {
        const std::string directory = fs::path(path).parent_path().string();
        if (!lockFolder(directory)) {
            log("KeyValueStore: another copy of the game is using %s; this one reads the saves and keeps its "
                "changes for this session only",
                directory.c_str());
            readOnly = true;
        }
    }
    file_ = openKeyValueFile(path, readOnly);
    if (!file_->isWritable()) reportNotKept();
}

bool KeyValueStore::lockFolder(const std::string& directory) {
#ifdef __EMSCRIPTEN__
    (void)directory;  // a page's storage has no folder to share
    return true;
#else
    // Close-on-exec: a browser the game starts must not hold the folder after the game ends.
    const std::string lockPath = directory + "/running.lock";
    lockFd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lockFd_ < 0) return true;  // a folder that takes no file keeps no changes either
    if (flock(lockFd_, LOCK_EX | LOCK_NB) == 0) return true;
    const bool taken = errno == EWOULDBLOCK;
    ::close(lockFd_);
    lockFd_ = -1;
    return !taken;
#endif
}

void KeyValueStore::unlockFolder() {
    if (lockFd_ >= 0) ::close(lockFd_);  // closing releases the lock
    lockFd_ = -1;
}

void KeyValueStore::setChangesNotKeptHandler(std::function<void()> handler) {
    notKeptHandler() = std::move(handler);
    if (notKeptHandler() && notKeptUnheard()) {
        notKeptUnheard() = false;
        notKeptHandler()();
    }
}

void KeyValueStore::reportNotKept() {
    if (reported_) return;
    reported_ = true;
    if (!ownsFolder_) return;
    if (notKeptHandler())
        notKeptHandler()();
    else
        notKeptUnheard() = true;
}

void KeyValueStore::store(const std::string& key, std::optional<std::string> value) {
    ++changes_;
    unsaved_[key] = std::move(value);
    if (depth_ == 0) flush();
}

void KeyValueStore::flush() {
    if (unsaved_.empty() || depth_ > 0 || !file_) return;
    writeHeld([] {});
}

bool KeyValueStore::writeHeld(const std::function<void()>& writes) {
    const bool wasKept = unsaved_.empty();
    if (!file_->isWritable() && !file_->reopenForWriting()) {
        ++depth_;
        writes();
        --depth_;
        if (!unsaved_.empty()) reportNotKept();
        return false;
    }
    ++depth_;
    const bool kept = file_->writeTogether([&] {
        writes();
        for (const auto& [key, value] : unsaved_)
            if (!(value ? file_->write(key, *value) : file_->erase(key))) return false;
        return true;
    });
    --depth_;
    if (kept) {
        ++committed_;
        if (!wasKept && reported_) log("KeyValueStore: %s: the changes of this session are kept again", path_.c_str());
        unsaved_.clear();
        return true;
    }
    if (!unsaved_.empty()) {
        if (!reported_)
            log("KeyValueStore: %s: changes are not being kept; they last for this session and are written "
                "when the store can take them",
                path_.c_str());
        reportNotKept();
    }
    return false;
}

const std::string& KeyValueStore::getPath() const { return path_; }

KeyValueStore& KeyValueStore::shared() {
    static KeyValueStore store(sharedPath(), true);
    sharedOpened() = true;
    return store;
}

void KeyValueStore::setSaveDirectory(const std::string& directory) {
    std::string wanted = directory.empty() ? defaultSaveDirectory() : directory;
    while (wanted.size() > 1 && wanted.back() == '/') wanted.pop_back();
    bool changed = wanted != getSaveDirectory();
    saveDirectory() = wanted;
    createFolder(wanted);
    // Callers keep references to the shared store, so a new folder reopens it in place.
    if (changed && sharedOpened()) shared().openAt(sharedPath());
}

const std::string& KeyValueStore::getSaveDirectory() {
    std::string& directory = saveDirectory();
    if (directory.empty()) directory = defaultSaveDirectory();
    return directory;
}

bool KeyValueStore::isOpen() const { return file_->isOpen(); }

bool KeyValueStore::isWritable() const { return file_->isWritable(); }

bool KeyValueStore::read(const std::string& key, std::string& out) const {
    if (auto held = unsaved_.find(key); held != unsaved_.end()) {
        if (!held->second) return false;
        out = *held->second;
        return true;
    }
    return file_->read(key, out);
}

bool KeyValueStore::getBool(const std::string& key, bool defaultValue) const {
    std::string text;
    if (!read(key, text)) return defaultValue;
    if (text == "true" || text == "1") return true;
    if (text == "false" || text == "0") return false;
    return defaultValue;
}

int KeyValueStore::getInt(const std::string& key, int defaultValue) const {
    std::string text;
    int v = 0;
    return read(key, text) && parseInt(text, v) ? v : defaultValue;
}

float KeyValueStore::getFloat(const std::string& key, float defaultValue) const {
    std::string text;
    float v = 0;
    return read(key, text) && parseFloatText(text, v) ? v : defaultValue;
}

std::string KeyValueStore::getString(const std::string& key, const std::string& defaultValue) const {
    std::string text;
    return read(key, text) ? text : defaultValue;
}

void KeyValueStore::setBool(const std::string& key, bool value) { store(key, value ? "true" : "false"); }

void KeyValueStore::setInt(const std::string& key, int value) { store(key, std::to_string(value)); }

void KeyValueStore::setFloat(const std::string& key, float value) { store(key, formatFloat(value)); }

void KeyValueStore::setString(const std::string& key, const std::string& value) { store(key, value); }

bool KeyValueStore::has(const std::string& key) const {
    std::string text;
    return read(key, text);
}

void KeyValueStore::remove(const std::string& key) { store(key, std::nullopt); }

void KeyValueStore::writeTogether(const std::function<void()>& writes) {
    if (depth_ > 0) {
        writes();
        return;
    }
    writeHeld(writes);
}

}  // namespace eng
