// SqliteKeyValueFile.cpp — the key-value store's file on a desktop: an SQLite database.
//
// One table, settings(key TEXT PRIMARY KEY, value TEXT). Each set is a single autocommitted
// statement with bound parameters, in WAL mode with synchronous=FULL, so a value is on disk
// when set() returns and a killed process never leaves a torn store; writes that belong
// together (a purchase: the scores and the level) share one transaction. A file that is not a
// database (or fails its check) gives up every value that can still be read; it is then
// kept under a time-stamped name (eng/DamagedFile.h) and a fresh store begins with those
// values. A store that can be read but not written (a read-only save folder or file, a full
// disk) is opened for reading: the saved values are answered, writes fail (the layer above
// keeps them for the session), and opening for writing is tried again on request.
// Depends on: SQLite 3; eng/DamagedFile (moving a damaged file aside); eng/Log.
#include <sqlite3.h>  // the store

#include <filesystem>  // whether the file exists
#include <functional>  // writeTogether
#include <map>         // the values read from a damaged file
#include <memory>
#include <mutex>  // one statement (or one transaction) at a time per store
#include <string>

#include "KeyValueFile.h"
#include "eng/DamagedFile.h"
#include "eng/Log.h"

namespace eng {

namespace fs = std::filesystem;

namespace {

class SqliteKeyValueFile : public KeyValueFile {
public:
    SqliteKeyValueFile(std::string file, bool onlyRead) : path(std::move(file)), readOnly(onlyRead) {
        if (readOnly) {
            if (!exists() || openForReading() != SQLITE_OK) close();
            return;
        }
        openOrRecover();
    }
    ~SqliteKeyValueFile() override { close(); }

    bool isOpen() const override { return get != nullptr; }
    bool isWritable() const override { return put != nullptr; }

    // The stored text of `key`, or false when absent (or the store is closed).
    bool read(const std::string& key, std::string& out) const override {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        if (!get) return false;
        sqlite3_bind_text(get, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        int rc = sqlite3_step(get);
        bool found = false;
        if (rc == SQLITE_ROW && sqlite3_column_type(get, 0) != SQLITE_NULL) {
            const char* text = reinterpret_cast<const char*>(sqlite3_column_text(get, 0));
            out.assign(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(get, 0)));
            found = true;
        } else if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
            log("KeyValueStore: reading \"%s\" failed: %s", key.c_str(), error().c_str());
        }
        sqlite3_reset(get);
        sqlite3_clear_bindings(get);
        return found;
    }

    bool write(const std::string& key, const std::string& value) override {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        if (!put) return false;
        sqlite3_bind_text(put, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(put, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
        const bool made = sqlite3_step(put) == SQLITE_DONE;
        if (!made) log("KeyValueStore: writing \"%s\" failed: %s", key.c_str(), error().c_str());
        sqlite3_reset(put);
        sqlite3_clear_bindings(put);
        return made;
    }

    bool erase(const std::string& key) override {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        if (!del) return false;
        sqlite3_bind_text(del, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        const bool made = sqlite3_step(del) == SQLITE_DONE;
        if (!made) log("KeyValueStore: removing \"%s\" failed: %s", key.c_str(), error().c_str());
        sqlite3_reset(del);
        sqlite3_clear_bindings(del);
        return made;
    }

    bool writeTogether(const std::function<bool()>& writes) override {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        // Only the outermost call is a transaction. IMMEDIATE: the reads inside come after the
        // write lock is taken, so a value read, changed and written back cannot miss a change
        // made in between.
        if (transactionDepth > 0 || !put) {
            ++transactionDepth;
            const bool made = writes();
            --transactionDepth;
            return made && put;
        }
        if (!exec("BEGIN IMMEDIATE")) {
            writes();  // the callers' own work (the battle's end) still happens
            return false;
        }
        ++transactionDepth;
        const bool made = writes();
        --transactionDepth;
        if (made && exec("COMMIT")) return true;
        exec("ROLLBACK");
        return false;
    }

    bool reopenForWriting() override {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        if (put) return true;
        if (readOnly || transactionDepth > 0) return false;
        // Quietly: a retry that fails again says nothing new.
        quiet = true;
        close();
        const int rc = open();
        quiet = false;
        if (rc == SQLITE_OK) {
            log("KeyValueStore: %s can be written again", path.c_str());
            return true;
        }
        if (!exists() || openForReading() != SQLITE_OK) close();
        return false;
    }

private:
    void close() {
        sqlite3_finalize(get);
        sqlite3_finalize(put);
        sqlite3_finalize(del);
        get = put = del = nullptr;
        if (db) sqlite3_close_v2(db);
        db = nullptr;
    }

    // The error of the last failed call, for the log.
    std::string error() const { return db ? sqlite3_errmsg(db) : "out of memory"; }

    bool exec(const char* sql) {
        char* message = nullptr;
        int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
        if (rc != SQLITE_OK) {
            if (!quiet) log("KeyValueStore: %s: %s failed: %s", path.c_str(), sql, message ? message : error().c_str());
            sqlite3_free(message);
            return false;
        }
        return true;
    }

    // Opens and prepares; returns the SQLite code of the first failure (SQLITE_OK on success).
    int open() {
        int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) return rc;
        sqlite3_extended_result_codes(db, 0);
        // Another copy of the game (or a test's child) may hold the lock for a moment.
        sqlite3_busy_timeout(db, 2000);
        // SQLite quietly opens a file it may not write for reading only; that is handled below.
        if (sqlite3_db_readonly(db, "main") == 1) return SQLITE_READONLY;
        // The first read of the file: a file that is not a database fails here.
        if ((rc = checkIntegrity()) != SQLITE_OK) return rc;
        if (!exec("PRAGMA journal_mode=WAL") || !exec("PRAGMA synchronous=FULL") ||
            !exec("CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY NOT NULL, value TEXT)")) {
            return sqlite3_errcode(db);
        }
        if (!prepare(get, "SELECT value FROM settings WHERE key = ?1") ||
            !prepare(put, "INSERT OR REPLACE INTO settings(key, value) VALUES(?1, ?2)") ||
            !prepare(del, "DELETE FROM settings WHERE key = ?1")) {
            return sqlite3_errcode(db);
        }
        return SQLITE_OK;
    }

    // Opens an existing store for reading only. The folder may not take the files a
    // write-ahead log needs, so when the plain way fails the file is read as unchanging.
    int openForReading() {
        for (const bool immutable : {false, true}) {
            close();
            const std::string name = immutable ? "file:" + uriPath() + "?immutable=1" : path;
            const int flags = SQLITE_OPEN_READONLY | (immutable ? SQLITE_OPEN_URI : 0);
            int rc = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
            if (rc == SQLITE_OK) {
                sqlite3_extended_result_codes(db, 0);
                sqlite3_busy_timeout(db, 2000);
                rc = prepare(get, "SELECT value FROM settings WHERE key = ?1", false) ? SQLITE_OK
                                                                                      : sqlite3_errcode(db);
            }
            if (rc == SQLITE_OK) return rc;
            if (immutable) return rc;
        }
        return SQLITE_CANTOPEN;
    }

    // The path with the characters a URI gives a meaning to escaped.
    std::string uriPath() const {
        static const char* hex = "0123456789ABCDEF";
        std::string out;
        for (unsigned char c : path) {
            if (c == '%' || c == '?' || c == '#' || c < 0x20 || c >= 0x7F) {
                out += '%';
                out += hex[c >> 4];
                out += hex[c & 15];
            } else {
                out += char(c);
            }
        }
        return out;
    }

    bool prepare(sqlite3_stmt*& statement, const char* sql, bool logFailure = true) {
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK) return true;
        if (logFailure && !quiet) log("KeyValueStore: %s: %s", path.c_str(), error().c_str());
        return false;
    }

    // SQLITE_CORRUPT when the check finds damage (logged), the error code when it cannot run
    // (the caller says what follows from it).
    int checkIntegrity() {
        sqlite3_stmt* check = nullptr;
        int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr);
        if (rc != SQLITE_OK) return rc;
        rc = sqlite3_step(check);
        int result = SQLITE_OK;
        if (rc == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(check, 0);
            std::string report = text ? reinterpret_cast<const char*>(text) : "";
            if (report != "ok") {
                // The start of the report is enough for the log; it can run to pages.
                for (char& c : report) c = c == '\n' ? ' ' : c;
                if (report.size() > 160) report = report.substr(0, 160) + "...";
                log("KeyValueStore: %s: damaged: %s", path.c_str(), report.c_str());
                result = SQLITE_CORRUPT;
            }
        } else if (rc != SQLITE_DONE) {
            result = sqlite3_errcode(db);
        }
        sqlite3_finalize(check);
        return result;
    }

    // Every key and value that can still be read from a damaged store: the table read in
    // its own order, then through its index (either may reach rows the other cannot).
    std::map<std::string, std::string> salvage() {
        std::map<std::string, std::string> found;
        if (!db) return found;
        for (const char* sql : {"SELECT key, value FROM settings NOT INDEXED",
                                "SELECT key, value FROM settings INDEXED BY sqlite_autoindex_settings_1 "
                                "WHERE key IS NOT NULL ORDER BY key"}) {
            sqlite3_stmt* scan = nullptr;
            if (sqlite3_prepare_v2(db, sql, -1, &scan, nullptr) == SQLITE_OK) {
                while (sqlite3_step(scan) == SQLITE_ROW) {
                    const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(scan, 0));
                    const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(scan, 1));
                    if (!key || !value) continue;
                    found.emplace(std::string(key, size_t(sqlite3_column_bytes(scan, 0))),
                                  std::string(value, size_t(sqlite3_column_bytes(scan, 1))));
                }
            }
            sqlite3_finalize(scan);
        }
        return found;
    }

    // A damaged file: what can be read goes into a fresh store, the file is kept aside.
    int recover() {
        const std::map<std::string, std::string> kept = salvage();
        close();
        const std::string aside = moveDamagedAside(path);
        if (aside.empty()) return SQLITE_CANTOPEN;
        const int rc = open();
        if (rc != SQLITE_OK) return rc;
        const bool written = writeTogether([&] {
            for (const auto& [key, value] : kept)
                if (!write(key, value)) return false;
            return true;
        });
        std::string keys;
        for (const auto& entry : kept) keys += (keys.empty() ? "" : ", ") + entry.first;
        if (written)
            log("KeyValueStore: %s was damaged; a fresh store begins with the %zu values that could be read "
                "(%s); the damaged file is kept as %s",
                path.c_str(), kept.size(), keys.empty() ? "none" : keys.c_str(), aside.c_str());
        else
            log("KeyValueStore: %s was damaged; the %zu values that could be read were not written to the "
                "fresh store; the damaged file is kept as %s",
                path.c_str(), kept.size(), aside.c_str());
        return rc;
    }

    void openOrRecover() {
        int rc = open();
        if (rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT) rc = recover();
        if (rc != SQLITE_OK && rc != SQLITE_NOTADB && rc != SQLITE_CORRUPT && exists()) {
            // The saves are still the player's (a read-only folder, a full disk): read them.
            const std::string why = db ? error() : sqlite3_errstr(rc);
            if (openForReading() == SQLITE_OK) {
                log("KeyValueStore: %s can only be read (%s); the saved values are used, but changes will not "
                    "be kept",
                    path.c_str(), why.c_str());
                return;
            }
        }
        if (rc != SQLITE_OK) {
            log("KeyValueStore: cannot open %s: %s (answering defaults)", path.c_str(),
                db ? error().c_str() : sqlite3_errstr(rc));
            close();
        }
    }

    bool exists() const {
        std::error_code ec;
        return fs::is_regular_file(path, ec);
    }

    std::string path;
    const bool readOnly;  // another copy of the game owns the file
    bool quiet = false;   // a retry of opening for writing logs nothing
    sqlite3* db = nullptr;
    sqlite3_stmt* get = nullptr;
    sqlite3_stmt* put = nullptr;
    sqlite3_stmt* del = nullptr;
    // Recursive: a transaction holds it while its writes take it again.
    mutable std::recursive_mutex mutex;
    int transactionDepth = 0;
};

}  // namespace

std::unique_ptr<KeyValueFile> openKeyValueFile(const std::string& path, bool readOnly) {
    return std::make_unique<SqliteKeyValueFile>(path, readOnly);
}

}  // namespace eng
