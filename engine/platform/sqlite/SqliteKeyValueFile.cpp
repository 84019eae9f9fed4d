// SqliteKeyValueFile.cpp — the key-value store's file on a desktop: an SQLite database.
//
// One table, settings(key TEXT PRIMARY KEY, value TEXT). Each set is a single autocommitted
// statement with bound parameters, in WAL mode with synchronous=FULL, so a value is on disk
// when set() returns and a killed process never leaves a torn store; writes that belong
// together (a purchase: the scores and the level) share one transaction. A file that is not a
// database (or fails its check) is moved aside to "<name>.corrupt" and a fresh store begins:
// losing the settings is better than failing on every start. A store that can be read but
// not written (a read-only save folder or file) is opened for reading: the saved values are
// answered, writes are dropped, and one log line says that changes will not be kept.
// Depends on: SQLite 3; <filesystem> for moving a corrupt file aside; eng/Log.
#include <sqlite3.h>  // the store

#include <filesystem>  // moving a corrupt file aside
#include <functional>  // writeTogether
#include <memory>
#include <mutex>  // one statement (or one transaction) at a time per store
#include <string>

#include "KeyValueFile.h"
#include "eng/Log.h"

namespace eng {

namespace fs = std::filesystem;

namespace {

class SqliteKeyValueFile : public KeyValueFile {
public:
    explicit SqliteKeyValueFile(std::string file) : path(std::move(file)) { openOrRecover(); }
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

    void write(const std::string& key, const std::string& value) override {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        if (!put) return;
        sqlite3_bind_text(put, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(put, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(put) != SQLITE_DONE) {
            log("KeyValueStore: writing \"%s\" failed: %s", key.c_str(), error().c_str());
        }
        sqlite3_reset(put);
        sqlite3_clear_bindings(put);
    }

    void erase(const std::string& key) override {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        if (!del) return;
        sqlite3_bind_text(del, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(del) != SQLITE_DONE) {
            log("KeyValueStore: removing \"%s\" failed: %s", key.c_str(), error().c_str());
        }
        sqlite3_reset(del);
        sqlite3_clear_bindings(del);
    }

    void writeTogether(const std::function<void()>& writes) override {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        // Only the outermost call is a transaction; one that cannot begin leaves each write to
        // commit on its own, as without this call.
        const bool outermost = transactionDepth == 0 && put && exec("BEGIN IMMEDIATE");
        ++transactionDepth;
        writes();
        --transactionDepth;
        if (outermost && !exec("COMMIT")) exec("ROLLBACK");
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
            log("KeyValueStore: %s: %s failed: %s", path.c_str(), sql, message ? message : error().c_str());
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
        if (logFailure) log("KeyValueStore: %s: %s", path.c_str(), error().c_str());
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

    // Moves the unreadable file (and its journal files) aside so a fresh store can start.
    bool moveAside() {
        std::error_code ec;
        fs::rename(path, path + ".corrupt", ec);
        if (ec) {
            log("KeyValueStore: cannot move %s aside: %s", path.c_str(), ec.message().c_str());
            return false;
        }
        // A write-ahead log left by the old file must not be replayed into the new one.
        fs::rename(path + "-wal", path + ".corrupt-wal", ec);
        fs::remove(path + "-shm", ec);
        fs::remove(path + "-journal", ec);
        return true;
    }

    void openOrRecover() {
        int rc = open();
        if (rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT) {
            log("KeyValueStore: %s is not a readable store; moving it to %s.corrupt and starting afresh",
                path.c_str(), path.c_str());
            close();
            if (moveAside()) rc = open();
        }
        if ((rc == SQLITE_READONLY || rc == SQLITE_CANTOPEN || rc == SQLITE_PERM) && exists()) {
            // The saves are still the player's: read them, and say that nothing new is kept.
            if (openForReading() == SQLITE_OK) {
                log("KeyValueStore: %s can only be read; the saved values are used, but changes will not be "
                    "kept",
                    path.c_str());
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
    sqlite3* db = nullptr;
    sqlite3_stmt* get = nullptr;
    sqlite3_stmt* put = nullptr;
    sqlite3_stmt* del = nullptr;
    // Recursive: a transaction holds it while its writes take it again.
    mutable std::recursive_mutex mutex;
    int transactionDepth = 0;
};

}  // namespace

std::unique_ptr<KeyValueFile> openKeyValueFile(const std::string& path) {
    return std::make_unique<SqliteKeyValueFile>(path);
}

}  // namespace eng
