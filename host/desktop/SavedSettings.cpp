// SavedSettings.cpp — the settings table read straight from its file, written through the store.
#include "SavedSettings.h"

#include <sqlite3.h>

#include <filesystem>

#include "eng/KeyValueStore.h"
#include "eng/Log.h"

namespace host {

SettingRows readSavedSettings(const std::string& saveDir) {
    SettingRows rows;
    const std::string path = saveDir + "/settings.sqlite";
    std::error_code ec;
    // Without this check a first start would be logged as a failure, since a read-only open does
    // not create the file; `ec` keeps the test from throwing.
    if (!std::filesystem::is_regular_file(path, ec)) return rows;
    sqlite3* db = nullptr;
    // Read-only: a recording never changes the player's saves.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        eng::log("replay: cannot read the saved settings in %s: %s", path.c_str(),
                 db ? sqlite3_errmsg(db) : "out of memory");
        // SQLite usually hands back a handle even when the open fails, so it is closed here too;
        // closing null does nothing.
        sqlite3_close_v2(db);
        return rows;
    }
    // Waits up to two seconds for another connection's lock before giving up with a busy error.
    sqlite3_busy_timeout(db, 2000);
    sqlite3_stmt* select = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, value FROM settings WHERE value IS NOT NULL ORDER BY key", -1,
                           &select, nullptr) == SQLITE_OK) {
        while (sqlite3_step(select) == SQLITE_ROW) {
            auto text = [&](int column) {
                // The text is fetched before its byte count, so the count fits the converted UTF-8
                // and embedded zero bytes survive.
                const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(select, column));
                return std::string(bytes ? bytes : "", size_t(sqlite3_column_bytes(select, column)));
            };
            rows.emplace_back(text(0), text(1));
        }
    } else {
        // A store that never saved anything has no table yet.
        const std::string why = sqlite3_errmsg(db);
        if (why.find("no such table") == std::string::npos)
            eng::log("replay: cannot read the saved settings in %s: %s", path.c_str(), why.c_str());
    }
    // The statement must go before its connection; it is null if the prepare failed, which
    // finalize accepts.
    sqlite3_finalize(select);
    sqlite3_close_v2(db);
    return rows;
}

// Sets only the keys in `rows` and removes none, so an exact copy needs an empty store.
void writeSavedSettings(const SettingRows& rows) {
    eng::KeyValueStore& store = eng::KeyValueStore::shared();
    for (const auto& [key, value] : rows) store.setString(key, value);
}

}  // namespace host
