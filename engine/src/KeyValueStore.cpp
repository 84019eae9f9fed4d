// KeyValueStore.cpp — the player's persistent settings: typed values over a store file.
//
// Values are kept as text in the platform's KeyValueFile (an SQLite database on a desktop,
// the browser's storage in the web build); this layer turns them into bools, ints and floats
// the same way on every platform and whatever the process locale, and knows the save folder.
// Depends on: KeyValueFile.h; <filesystem> for the save folder; eng/EngineConfig (its name);
// eng/Log; eng/Value (parseFloat).
#include "eng/KeyValueStore.h"

#include <pwd.h>     // home folder when $HOME is unset
#include <unistd.h>  // getuid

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

// The shared store's file, in the save folder (created on the way).
std::string sharedPath() {
    const std::string& directory = KeyValueStore::getSaveDirectory();
    createFolder(directory);
    return directory + "/settings.sqlite";
}

}  // namespace

KeyValueStore::KeyValueStore(const std::string& path) : path_(path) { openAt(path); }

KeyValueStore::~KeyValueStore() = default;

void KeyValueStore::openAt(const std::string& path) {
    file_.reset();  // the old file is closed before the new one opens
    path_ = path;
    file_ = openKeyValueFile(path);
}

const std::string& KeyValueStore::getPath() const { return path_; }

KeyValueStore& KeyValueStore::shared() {
    static KeyValueStore store(sharedPath());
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

bool KeyValueStore::getBool(const std::string& key, bool defaultValue) const {
    std::string text;
    if (!file_->read(key, text)) return defaultValue;
    if (text == "true" || text == "1") return true;
    if (text == "false" || text == "0") return false;
    return defaultValue;
}

int KeyValueStore::getInt(const std::string& key, int defaultValue) const {
    std::string text;
    int v = 0;
    return file_->read(key, text) && parseInt(text, v) ? v : defaultValue;
}

float KeyValueStore::getFloat(const std::string& key, float defaultValue) const {
    std::string text;
    float v = 0;
    return file_->read(key, text) && parseFloatText(text, v) ? v : defaultValue;
}

std::string KeyValueStore::getString(const std::string& key, const std::string& defaultValue) const {
    std::string text;
    return file_->read(key, text) ? text : defaultValue;
}

void KeyValueStore::setBool(const std::string& key, bool value) {
    file_->write(key, value ? "true" : "false");
}

void KeyValueStore::setInt(const std::string& key, int value) { file_->write(key, std::to_string(value)); }

void KeyValueStore::setFloat(const std::string& key, float value) { file_->write(key, formatFloat(value)); }

void KeyValueStore::setString(const std::string& key, const std::string& value) { file_->write(key, value); }

bool KeyValueStore::has(const std::string& key) const {
    std::string text;
    return file_->read(key, text);
}

void KeyValueStore::remove(const std::string& key) { file_->erase(key); }

void KeyValueStore::writeTogether(const std::function<void()>& writes) { file_->writeTogether(writes); }

}  // namespace eng
