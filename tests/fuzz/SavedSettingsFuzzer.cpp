// SavedSettingsFuzzer.cpp — the saved settings: texts in the store that the game reads back
// as flags, numbers and levels.
//
// A replay's header brings the settings its recording started from, and a store damaged or
// edited by hand holds whatever text; both reach the game through the key-value store. The
// input is lines of a key, a tab and a value (a line without a tab is a key with an empty
// value), written as a replay's settings are, into a store of this process's own. The
// settings then read straight from the file are those written (the last value of each
// key, in key order); every value reads back as the same text, as a flag exactly when it is
// one of the four words, as a whole number exactly when it is one in the int range; and the
// levels the battle uses stay within their tables.
#include <unistd.h>  // getpid

#include <charconv>
#include <climits>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "FuzzKit.h"
#include "SavedSettings.h"
#include "battle/vlSavedLevels.h"
#include "eng/KeyValueStore.h"

namespace {

// The store's folder, made once per process (and gone with it).
const std::string& storeFolder() {
    static const struct Folder {
        std::string path;
        Folder() {
            const char* base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : nullptr;
            path = (base ? std::string(base) : std::filesystem::temp_directory_path().string()) +
                   "/sl-fuzz-settings-" + std::to_string(getpid());
            std::filesystem::create_directories(path);
            eng::KeyValueStore::setSaveDirectory(path);
        }
        ~Folder() {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    } folder;
    return folder.path;
}

// The whole number `text` stands for, read independently of the store: blanks before it
// (as strtol skips them), a sign, decimal digits, spaces after it, nothing else.
bool wholeNumber(const std::string& text, int& out) {
    size_t begin = text.find_first_not_of(" \t\n\v\f\r");
    if (begin == std::string::npos) return false;
    size_t end = text.find_last_not_of(' ') + 1;
    if (text[begin] == '+' && begin + 1 < end && text[begin + 1] != '-' && text[begin + 1] != '+') ++begin;
    const auto [stop, ec] = std::from_chars(text.data() + begin, text.data() + end, out);
    return ec == std::errc() && stop == text.data() + end;
}

void readSettings(const uint8_t* data, size_t size) {
    fuzz::setUpEngine();
    const std::string& folder = storeFolder();
    eng::KeyValueStore& store = eng::KeyValueStore::shared();
    fuzz::require(store.isWritable(), "the store cannot be written");

    // Each input starts from an empty store.
    static std::vector<std::string> written;
    for (const std::string& key : written) store.remove(key);
    written.clear();

    host::SettingRows rows;
    const std::string input = fuzz::text(data, size);
    for (size_t start = 0; start < input.size() && rows.size() < 32;) {
        size_t end = input.find('\n', start);
        if (end == std::string::npos) end = input.size();
        const std::string line = input.substr(start, end - start);
        start = end + 1;
        const size_t tab = line.find('\t');
        std::string key = line.substr(0, tab);
        if (key.empty()) continue;  // a replay never holds a setting without a key
        rows.emplace_back(std::move(key), tab == std::string::npos ? std::string() : line.substr(tab + 1));
    }
    host::writeSavedSettings(rows);
    std::map<std::string, std::string> expected;
    for (const auto& [key, value] : rows) {
        expected[key] = value;
        written.push_back(key);
    }

    const host::SettingRows saved = host::readSavedSettings(folder);
    fuzz::require(saved == host::SettingRows(expected.begin(), expected.end()),
                  "the settings read from the file are not those written");
    for (const auto& [key, value] : expected) {
        fuzz::require(store.getString(key, "\x01") == value, "a text reads back otherwise");
        const bool word = value == "true" || value == "1" || value == "false" || value == "0";
        const bool flag = store.getBool(key, false);
        fuzz::require(word ? flag == (value == "true" || value == "1") && flag == store.getBool(key, true)
                           : !flag && store.getBool(key, true),
                      "a flag read from a text that is not one, or misread");
        int number = 0;
        const bool whole = wholeNumber(value, number);
        const int low = store.getInt(key, INT_MIN), high = store.getInt(key, INT_MAX);
        fuzz::require(whole ? low == number && high == number : low == INT_MIN && high == INT_MAX,
                      "a whole number read from a text that is not one, or misread");
    }
    const int levels[][2] = {{vlSavedLevels::getHouseLevel(), vlSavedLevels::kMaxHouseLevel},
                             {vlSavedLevels::getGunLevel(), vlSavedLevels::kMaxGunLevel},
                             {vlSavedLevels::getSupportLevel(), vlSavedLevels::kMaxSupportLevel}};
    for (const auto& [level, max] : levels)
        fuzz::require(level >= 0 && level <= max, "a level off its table");
}

const fuzz::Registration harness("settings", &readSettings);

}  // namespace
