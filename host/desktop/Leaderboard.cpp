// Leaderboard.cpp — scores in SQLite with prepared statements.
#include "Leaderboard.h"

#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>

#include "eng/Log.h"

namespace host {

// Only keeps the path: the database is opened on first use, since report() and top() call open()
// themselves. They share one connection and one prepared statement each, reset before and after
// every use.
Leaderboard::Leaderboard(std::string path) : path_(std::move(path)) {}

Leaderboard::~Leaderboard() { close(); }

// Also runs after an open() that failed halfway; finalizing a null statement does nothing. The
// statements go before the connection they belong to, and clearing insert_ is what makes isOpen()
// false.
void Leaderboard::close() {
    sqlite3_finalize(insert_);
    sqlite3_finalize(best_);
    insert_ = best_ = nullptr;
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

bool Leaderboard::open() {
    if (isOpen()) return true;
    if (failed_) return false;
    const char* schema =
        "CREATE TABLE IF NOT EXISTS scores(board TEXT NOT NULL, player TEXT NOT NULL, "
        "score INTEGER NOT NULL, time INTEGER NOT NULL);"
        "CREATE INDEX IF NOT EXISTS scores_by_board ON scores(board, score DESC);";
    // SQLite usually hands back a handle even when opening fails, so the failure path can still
    // read its message and must still close it.
    bool ok = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) ==
              SQLITE_OK;
    if (ok) {
        // Waits up to 2000 ms for a lock held by another connection before giving up.
        sqlite3_busy_timeout(db_, 2000);
        // The chain stops at the first failure, so insert_ may be set while best_ is not; close()
        // below then clears both.
        ok = sqlite3_exec(db_, schema, nullptr, nullptr, nullptr) == SQLITE_OK &&
             sqlite3_prepare_v2(db_, "INSERT INTO scores(board, player, score, time) VALUES(?1, ?2, ?3, ?4)",
                                -1, &insert_, nullptr) == SQLITE_OK &&
             sqlite3_prepare_v2(db_,
                                "SELECT player, score, time FROM scores WHERE board = ?1 "
                                "ORDER BY score DESC, rowid ASC LIMIT ?2",
                                -1, &best_, nullptr) == SQLITE_OK;
    }
    if (!ok) {
        // Logged before close(), because the message is read from the handle that close() drops.
        eng::log("leaderboard: cannot open %s: %s", path_.c_str(),
                 db_ ? sqlite3_errmsg(db_) : "out of memory");
        close();
        failed_ = true;  // once: the game reports and shows on, the log says it once
    }
    return ok;
}

bool Leaderboard::report(const std::string& board, const std::string& player, int score, long long time) {
    if (!open()) return false;
    sqlite3_reset(insert_);
    sqlite3_bind_text(insert_, 1, board.data(), static_cast<int>(board.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(insert_, 2, player.data(), static_cast<int>(player.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(insert_, 3, score);
    sqlite3_bind_int64(insert_, 4, time);
    // An INSERT yields no rows, so SQLITE_DONE on the first step means the row went in.
    const bool stored = sqlite3_step(insert_) == SQLITE_DONE;
    if (!stored) eng::log("leaderboard: score not stored: %s", sqlite3_errmsg(db_));
    sqlite3_reset(insert_);
    // A reset keeps the bound values; this drops SQLite's copies of the two texts.
    sqlite3_clear_bindings(insert_);
    return stored;
}

// Returns an empty list when the database cannot be opened, and the rows read so far when reading
// fails midway.
std::vector<LeaderboardEntry> Leaderboard::top(const std::string& board, int count) {
    std::vector<LeaderboardEntry> entries;
    if (!open()) return entries;
    sqlite3_reset(best_);
    sqlite3_bind_text(best_, 1, board.data(), static_cast<int>(board.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(best_, 2, count);
    int rc;
    while ((rc = sqlite3_step(best_)) == SQLITE_ROW) {
        LeaderboardEntry e;
        // Taken before the push, so ranks run from 1 without gaps or sharing: scores 50, 50, 30
        // get ranks 1, 2, 3.
        e.rank = static_cast<int>(entries.size()) + 1;
        // The text belongs to SQLite and lasts only until the next step, so it is copied at once.
        // The byte count is asked for after the text, as it describes the converted text.
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(best_, 0));
        e.player = name ? std::string(name, static_cast<size_t>(sqlite3_column_bytes(best_, 0))) : "";
        e.score = sqlite3_column_int(best_, 1);
        e.time = sqlite3_column_int64(best_, 2);
        entries.push_back(std::move(e));
    }
    if (rc != SQLITE_DONE) eng::log("leaderboard: cannot read the board: %s", sqlite3_errmsg(db_));
    // Ends the read, so the statement does not keep the database locked against writers.
    sqlite3_reset(best_);
    return entries;
}

// Tries the account database by user id first; a missing or empty name there falls back to the
// USER variable.
std::string Leaderboard::loginName() {
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_name && *pw->pw_name) return pw->pw_name;
    const char* user = std::getenv("USER");
    return user ? user : "";
}

}  // namespace host
