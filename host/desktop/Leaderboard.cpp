// Leaderboard.cpp — scores in SQLite with prepared statements.
#include "Leaderboard.h"

#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <limits>

#include "eng/DamagedFile.h"
#include "eng/Log.h"

namespace host {

// Only keeps the path; the file is first touched by open(), or by the first report or query that
// calls it.
Leaderboard::Leaderboard(std::string path) : path_(std::move(path)) {}

Leaderboard::~Leaderboard() { close(); }

// Statements go before the connection they belong to. Finalizing null does nothing, and the
// pointers are cleared, so closing twice is harmless and isOpen() turns false.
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
    bool ok = openFile();
    // A file that opened is judged by its content, one that didn't by its error code. A missing
    // folder gives neither sign of damage, so nothing is moved aside.
    if (ok ? damaged() : isUnreadable()) ok = recover();
    if (!ok) {
        // The message belongs to the connection, so it must be read before close().
        eng::logWarning("leaderboard: cannot open %s: %s", path_.c_str(),
                 db_ ? sqlite3_errmsg(db_) : "out of memory");
        close();
        failed_ = true;  // once: the game reports and shows on, the log says it once
    }
    return ok;
}

// The check yields a single row "ok" for a sound file. Anything else, including a check that
// cannot run, counts as damage.
bool Leaderboard::damaged() {
    sqlite3_stmt* check = nullptr;
    bool bad = true;
    if (sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr) == SQLITE_OK &&
        sqlite3_step(check) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
        bad = !text || std::string(text) != "ok";
    }
    sqlite3_finalize(check);
    return bad;
}

// Reads the code of the latest call on the connection, so it must come straight after the failed
// openFile().
bool Leaderboard::isUnreadable() const {
    // A file that is there but no database; a folder that takes no file is not damaged.
    const int why = db_ ? sqlite3_errcode(db_) : SQLITE_NOMEM;
    return why == SQLITE_CORRUPT || why == SQLITE_NOTADB;
}

// The rows are held in memory because the file must be closed before it is moved and replaced.
bool Leaderboard::recover() {
    struct Row {
        std::string board, player;
        int score;
        long long time;
    };
    std::vector<Row> rows;
    sqlite3_stmt* scan = nullptr;
    // NOT INDEXED reads the table itself, so a broken index costs no rows. The loop ends at the
    // first unreadable spot and keeps what came before it.
    if (db_ && sqlite3_prepare_v2(db_, "SELECT board, player, score, time FROM scores NOT INDEXED", -1, &scan,
                                  nullptr) == SQLITE_OK) {
        while (sqlite3_step(scan) == SQLITE_ROW) {
            const auto* board = reinterpret_cast<const char*>(sqlite3_column_text(scan, 0));
            const auto* player = reinterpret_cast<const char*>(sqlite3_column_text(scan, 1));
            if (!board || !player) continue;
            rows.push_back({std::string(board, size_t(sqlite3_column_bytes(scan, 0))),
                            std::string(player, size_t(sqlite3_column_bytes(scan, 1))), sqlite3_column_int(scan, 2),
                            sqlite3_column_int64(scan, 3)});
        }
    }
    sqlite3_finalize(scan);
    close();
    const std::string aside = eng::moveDamagedAside(path_);
    if (aside.empty() || !openFile()) return false;
    // One transaction spares a separate commit for each row. openFile() has already prepared
    // `insert_`, so report() doesn't call open() again from in here.
    sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr);
    size_t kept = 0;
    for (const Row& row : rows) kept += report(row.board, row.player, row.score, row.time);
    sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    eng::logWarning("leaderboard: %s was damaged; a fresh board begins with the %zu scores that could be read; the "
             "damaged file is kept as %s",
             path_.c_str(), kept, aside.c_str());
    return true;
}

// On failure it can leave a connection or one statement behind, and isOpen() looks only at
// `insert_`, so the caller must close().
bool Leaderboard::openFile() {
    const char* schema =
        "CREATE TABLE IF NOT EXISTS scores(board TEXT NOT NULL, player TEXT NOT NULL, "
        "score INTEGER NOT NULL, time INTEGER NOT NULL);"
        "CREATE INDEX IF NOT EXISTS scores_by_board ON scores(board, score DESC);";
    bool ok = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) ==
              SQLITE_OK;
    if (ok) {
        // Waits up to two seconds for another connection's lock before giving up.
        sqlite3_busy_timeout(db_, 2000);
        ok = sqlite3_exec(db_, schema, nullptr, nullptr, nullptr) == SQLITE_OK &&
             sqlite3_prepare_v2(db_, "INSERT INTO scores(board, player, score, time) VALUES(?1, ?2, ?3, ?4)",
                                -1, &insert_, nullptr) == SQLITE_OK &&
             sqlite3_prepare_v2(db_,
                                "SELECT player, score, time FROM scores WHERE board = ?1 AND time >= ?3 "
                                "ORDER BY score DESC, rowid ASC LIMIT ?2",
                                -1, &best_, nullptr) == SQLITE_OK;
    }
    return ok;
}

// Each call adds a row, even for a score already stored.
bool Leaderboard::report(const std::string& board, const std::string& player, int score, long long time) {
    if (!insert_ && !open()) return false;
    sqlite3_reset(insert_);
    sqlite3_bind_text(insert_, 1, board.data(), static_cast<int>(board.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(insert_, 2, player.data(), static_cast<int>(player.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(insert_, 3, score);
    sqlite3_bind_int64(insert_, 4, time);
    const bool stored = sqlite3_step(insert_) == SQLITE_DONE;
    // Logged before the reset, while the message is still that of the failed step.
    if (!stored) eng::logWarning("leaderboard: score not stored: %s", sqlite3_errmsg(db_));
    sqlite3_reset(insert_);
    sqlite3_clear_bindings(insert_);
    return stored;
}

std::vector<LeaderboardEntry> Leaderboard::top(const std::string& board, int count) {
    // The smallest long long lets every stored time pass the query's lower bound.
    return topSince(board, count, std::numeric_limits<long long>::min());
}

// An empty list can mean no scores or a database that won't open. Equal scores still get ranks of
// their own: 50, 50, 30 are ranked 1, 2, 3.
std::vector<LeaderboardEntry> Leaderboard::topSince(const std::string& board, int count, long long since) {
    std::vector<LeaderboardEntry> entries;
    if (!open()) return entries;
    sqlite3_reset(best_);
    sqlite3_bind_text(best_, 1, board.data(), static_cast<int>(board.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(best_, 2, count);
    sqlite3_bind_int64(best_, 3, since);
    int rc;
    while ((rc = sqlite3_step(best_)) == SQLITE_ROW) {
        LeaderboardEntry e;
        e.rank = static_cast<int>(entries.size()) + 1;
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(best_, 0));
        e.player = name ? std::string(name, static_cast<size_t>(sqlite3_column_bytes(best_, 0))) : "";
        e.score = sqlite3_column_int(best_, 1);
        e.time = sqlite3_column_int64(best_, 2);
        entries.push_back(std::move(e));
    }
    if (rc != SQLITE_DONE) eng::logWarning("leaderboard: cannot read the board: %s", sqlite3_errmsg(db_));
    // Ends the read, so that its lock doesn't hold up a later write.
    sqlite3_reset(best_);
    return entries;
}

// The account database comes first, and USER is asked only when it has no name.
std::string Leaderboard::loginName() {
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_name && *pw->pw_name) return pw->pw_name;
    const char* user = std::getenv("USER");
    return user ? user : "";
}

}  // namespace host
