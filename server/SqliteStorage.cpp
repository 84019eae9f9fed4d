// SqliteStorage.cpp — the schema's versions, and each call as a few bound statements.
#include "SqliteStorage.h"

#include <sqlite3.h>

#include "BoardSql.h"
#include "Leaderboards.h"
#include "Periods.h"

namespace server {

namespace {

// Each entry is one version of the schema; a database at version N gets the entries after
// N, each in its own transaction with the version it brings. Never change an entry that has
// shipped: add one.
const char* const kMigrations[] = {
    // 1: players, runs and their battles, analytics.
    R"(CREATE TABLE players(
         id TEXT PRIMARY KEY, token_hash TEXT NOT NULL UNIQUE, name TEXT NOT NULL DEFAULT '',
         progress TEXT NOT NULL DEFAULT '{}', created INTEGER NOT NULL);
       CREATE TABLE runs(
         seq INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT NOT NULL UNIQUE, player TEXT NOT NULL,
         replay TEXT NOT NULL, status TEXT NOT NULL DEFAULT 'pending', reason TEXT NOT NULL DEFAULT '',
         received INTEGER NOT NULL, decided INTEGER, verify_seconds REAL,
         lease_owner TEXT, lease_until INTEGER);
       CREATE INDEX runs_by_status ON runs(status, seq);
       CREATE INDEX runs_by_player ON runs(player, status, seq);
       CREATE TABLE battles(
         id INTEGER PRIMARY KEY AUTOINCREMENT, run TEXT NOT NULL, player TEXT NOT NULL,
         score INTEGER NOT NULL, seconds REAL NOT NULL, at INTEGER NOT NULL);
       CREATE INDEX battles_by_time ON battles(at);
       CREATE INDEX battles_by_run ON battles(run);
       CREATE TABLE analytics(
         id INTEGER PRIMARY KEY AUTOINCREMENT, player TEXT NOT NULL, received INTEGER NOT NULL,
         record TEXT NOT NULL);)",
    // 2: each board's bests.
    kBestsMigrationSql,
    // 3: how many players have each best score.
    kBoardScoresMigrationSql,
    // 4: how many players have a best score in each range of scores.
    kBoardRangesMigrationSql,
};

// A prepared statement, finalized when it goes; values are bound, never spliced into SQL.
class Statement {
public:
    // If the SQL cannot be prepared, SQLite leaves stmt_ null. row() and run() then return false,
    // so callers see a bad statement as an ordinary failure, and finalizing null does nothing.
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    ~Statement() { sqlite3_finalize(stmt_); }
    // A copy would finalize the same statement twice.
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return stmt_ != nullptr; }
    // SQLITE_TRANSIENT makes SQLite copy the text, so a temporary such as the result of toJson()
    // may be gone before the statement is stepped. Parameter numbers start at 1, while the column
    // numbers below start at 0.
    Statement& bind(int i, const std::string& text) {
        sqlite3_bind_text(stmt_, i, text.data(), int(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& bind(int i, long long value) {
        sqlite3_bind_int64(stmt_, i, value);
        return *this;
    }
    Statement& bindReal(int i, double value) {
        sqlite3_bind_double(stmt_, i, value);
        return *this;
    }
    /// Binds values[N - 1] to each $N the statement names.
    Statement& bindAll(const std::vector<SqlValue>& values) {
        // values[0] goes to $1, values[1] to $2 and so on. Index 0 from SQLite means the statement
        // does not name that parameter, so several statements can share one list of values and
        // each use a part of it.
        for (size_t i = 0; i < values.size(); ++i) {
            const int at = sqlite3_bind_parameter_index(stmt_, ("$" + std::to_string(i + 1)).c_str());
            if (at == 0) continue;
            if (const auto* text = std::get_if<std::string>(&values[i]))
                bind(at, *text);
            else
                bind(at, std::get<long long>(values[i]));
        }
        return *this;
    }
    /// Steps once: true when a row is there.
    bool row() { return stmt_ && sqlite3_step(stmt_) == SQLITE_ROW; }
    /// Runs a statement that returns no rows: true when it succeeded.
    bool run() {
        if (!stmt_) return false;
        const int rc = sqlite3_step(stmt_);
        // A row also counts as success, while a broken constraint or a lock that was not obtained
        // returns false.
        return rc == SQLITE_DONE || rc == SQLITE_ROW;
    }
    // Valid only after row() returned true. The text is copied because SQLite's pointer dies with
    // the next step or finalize; a NULL column becomes an empty string, and the byte count keeps
    // embedded zero bytes.
    std::string text(int column) const {
        const unsigned char* t = sqlite3_column_text(stmt_, column);
        return t ? std::string(reinterpret_cast<const char*>(t), size_t(sqlite3_column_bytes(stmt_, column)))
                 : std::string();
    }
    long long integer(int column) const { return sqlite3_column_int64(stmt_, column); }
    double real(int column) const { return sqlite3_column_double(stmt_, column); }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

// sqlite3_exec runs every statement in the string, which the migrations need; a prepared Statement
// would take just the first.
bool exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// A write transaction taken at once (IMMEDIATE: two processes over one file never both read
// and then both write); rolled back unless committed.
class Transaction {
public:
    explicit Transaction(sqlite3* db) : db_(db), open_(exec(db, "BEGIN IMMEDIATE")) {}
    // An early return after a successful BEGIN undoes everything written so far. Declare the
    // transaction before its statements, so that they are finalized before the rollback.
    ~Transaction() {
        if (open_) exec(db_, "ROLLBACK");
    }
    bool ok() const { return open_; }
    bool commit() {
        if (!open_) return false;
        open_ = false;
        return exec(db_, "COMMIT");
    }

private:
    sqlite3* db_;
    bool open_;
};

// A read of several statements that sees one state of the database; ended when it goes.
class ReadTransaction {
public:
    // A plain BEGIN takes no lock yet; the state seen is fixed by the first read after it.
    // Declared before its statements, it ends after they are finalized.
    explicit ReadTransaction(sqlite3* db) : db_(db) { exec(db, "BEGIN"); }
    ~ReadTransaction() { exec(db_, "COMMIT"); }
    ReadTransaction(const ReadTransaction&) = delete;
    ReadTransaction& operator=(const ReadTransaction&) = delete;

private:
    sqlite3* db_;
};

// The board code's statements on one connection.
class SqliteBoardDatabase : public BoardDatabase {
public:
    // Borrows the connection and opens no transaction, so its calls join the one the caller holds:
    // the write transaction in finishRun, the read snapshot in leaderboard.
    explicit SqliteBoardDatabase(sqlite3* db) : db_(db) {}
    bool run(const char* sql, const std::vector<SqlValue>& values) override {
        Statement q(db_, sql);
        return q.bindAll(values).run();
    }
    std::optional<long long> number(const char* sql, const std::vector<SqlValue>& values) override {
        Statement q(db_, sql);
        // No row and a failed statement both come back as nullopt.
        if (!q.bindAll(values).row()) return std::nullopt;
        return q.integer(0);
    }
    // Relies on the column order of the SQL it is given: columns 0, 1 and 4 are read as text, 2
    // and 3 as integers, and the entry's first field is set to 0.
    std::vector<BoardEntry> entries(const char* sql, const std::vector<SqlValue>& values) override {
        Statement q(db_, sql);
        q.bindAll(values);
        std::vector<BoardEntry> rows;
        while (q.row()) rows.push_back({0, q.text(0), q.text(1), q.text(4), q.integer(2), q.integer(3)});
        return rows;
    }

private:
    sqlite3* db_;
};

}  // namespace

// Connections that only read.
constexpr int kReaders = 8;

// Lends one read connection for the length of a scope. When all are out, the constructor waits
// until another thread returns one, so a method must not take a second Reader while it holds one:
// enough threads doing that would wait on each other for good.
class SqliteStorage::Reader {
public:
    explicit Reader(SqliteStorage& s) : s_(s) {
        std::unique_lock<std::mutex> lock(s.readersMutex_);
        s.readerFreed_.wait(lock, [&] { return !s.idleReaders_.empty(); });
        db_ = s.idleReaders_.back();
        s.idleReaders_.pop_back();
    }
    ~Reader() {
        {
            std::lock_guard<std::mutex> lock(s_.readersMutex_);
            s_.idleReaders_.push_back(db_);
        }
        // One connection came back, so one waiter is woken, after the lock is released so that it
        // need not wait for the mutex again.
        s_.readerFreed_.notify_one();
    }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;
    sqlite3* operator*() const { return db_; }

private:
    SqliteStorage& s_;
    sqlite3* db_;
};

// The writing connection comes first because it creates the file, switches it to WAL and brings
// the schema up to date; the read-only connections can do none of that. On failure it returns null
// with error filled in.
std::unique_ptr<SqliteStorage> SqliteStorage::open(const std::string& path, std::string& error) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        error = "cannot open the database " + path + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
        // SQLite can hand back a handle even when opening fails, and it must be closed; closing
        // null does nothing.
        sqlite3_close(db);
        return nullptr;
    }
    // Waits up to 5 seconds for a lock held by another connection or process instead of failing at
    // once.
    sqlite3_busy_timeout(db, 5000);
    // From here the storage owns the connection, so each later return of null closes it through
    // the destructor.
    std::unique_ptr<SqliteStorage> storage(new SqliteStorage(db));
    // WAL lets the readers go on while a write is in progress. With synchronous NORMAL a power
    // loss may cost the latest commits but does not corrupt the file.
    if (!exec(db, "PRAGMA journal_mode=WAL") || !exec(db, "PRAGMA synchronous=NORMAL") ||
        !storage->migrate(error)) {
        if (error.empty()) error = "cannot set up the database " + path + ": " + sqlite3_errmsg(db);
        return nullptr;
    }
    for (int i = 0; i < kReaders; ++i) {
        sqlite3* reader = nullptr;
        if (sqlite3_open_v2(path.c_str(), &reader, SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX, nullptr) !=
            SQLITE_OK) {
            error = "cannot open the database " + path + " to read it";
            sqlite3_close(reader);
            return nullptr;
        }
        sqlite3_busy_timeout(reader, 5000);
        // readers_ keeps every connection for closing, while idleReaders_ holds those free to
        // lend.
        storage->readers_.push_back(reader);
        storage->idleReaders_.push_back(reader);
    }
    return storage;
}

// No call may still be running: a connection with an unfinalized statement would not close.
SqliteStorage::~SqliteStorage() {
    for (sqlite3* reader : readers_) sqlite3_close(reader);
    sqlite3_close(db_);
}

// Moves up one version per pass until the schema is current. In a new database MAX gives NULL,
// read as 0, so the first pass runs kMigrations[0] and records 1; after the fourth entry the
// version equals known and the loop ends.
bool SqliteStorage::migrate(std::string& error) {
    if (!exec(db_, "CREATE TABLE IF NOT EXISTS schema_version(version INTEGER NOT NULL)")) return false;
    const long long known = static_cast<long long>(std::size(kMigrations));
    for (;;) {
        // The version is read again inside each write transaction, so a second process starting on
        // the same file sees the first one's steps and does not repeat them.
        Transaction tx(db_);
        if (!tx.ok()) return false;
        long long version = 0;
        {
            // The block finalizes this query before the schema is changed, so no read is left open
            // on the connection.
            Statement q(db_, "SELECT MAX(version) FROM schema_version");
            if (q.row()) version = q.integer(0);
        }
        if (version > known) {
            error = "the database has schema version " + std::to_string(version) +
                    ", newer than this server's " + std::to_string(known);
            return false;
        }
        // Nothing was written in this pass, so the rollback on return loses nothing.
        if (version == known) return true;
        if (!exec(db_, kMigrations[version])) {
            error = "schema version " + std::to_string(version + 1) + " failed: " + sqlite3_errmsg(db_);
            return false;
        }
        // Recorded in the same transaction as the change itself: after a crash, either both are
        // there or neither is.
        Statement mark(db_, "INSERT INTO schema_version(version) VALUES (?1)");
        if (!mark.bind(1, version + 1).run() || !tx.commit()) return false;
    }
}

// Like every writer here, holds mutex_ because they all share db_: without it, one thread's
// statements could land inside another's transaction. A duplicate id or token hash breaks a
// constraint and returns false.
bool SqliteStorage::addPlayer(const std::string& id, const std::string& tokenHash, long long nowMs) {
    std::lock_guard<std::mutex> lock(mutex_);
    Statement q(db_, "INSERT INTO players(id, token_hash, progress, created) VALUES (?1, ?2, ?3, ?4)");
    return q.bind(1, id).bind(2, tokenHash).bind(3, Progress().toJson()).bind(4, nowMs).run();
}

std::optional<std::string> SqliteStorage::playerByToken(const std::string& tokenHash) {
    Reader db(*this);
    Statement q(*db, "SELECT id FROM players WHERE token_hash = ?1");
    if (!q.bind(1, tokenHash).row()) return std::nullopt;
    return q.text(0);
}

bool SqliteStorage::setName(const std::string& player, const std::string& name) {
    std::lock_guard<std::mutex> lock(mutex_);
    Statement q(db_, "UPDATE players SET name = ?1 WHERE id = ?2");
    // An UPDATE that matches no row still succeeds, so the change count is what reveals an unknown
    // player. The mutex keeps another thread's write from altering that count first.
    return q.bind(1, name).bind(2, player).run() && sqlite3_changes(db_) > 0;
}

// An unknown player or a failed read gives the default Progress, the same one addPlayer stores for
// a new player.
Progress SqliteStorage::progress(const std::string& player) {
    Reader db(*this);
    Statement q(*db, "SELECT progress FROM players WHERE id = ?1");
    Progress p;
    if (q.bind(1, player).row()) Progress::fromJson(q.text(0), p);
    return p;
}

bool SqliteStorage::setProgress(const std::string& player, const Progress& progress) {
    std::lock_guard<std::mutex> lock(mutex_);
    Statement q(db_, "UPDATE players SET progress = ?1 WHERE id = ?2");
    return q.bind(1, progress.toJson()).bind(2, player).run() && sqlite3_changes(db_) > 0;
}

// The row starts as 'pending' by the column's default, and its growing seq records the arrival
// order that claimRun follows.
bool SqliteStorage::addRun(const std::string& id, const std::string& player, const std::string& replay,
                           long long nowMs) {
    std::lock_guard<std::mutex> lock(mutex_);
    Statement q(db_, "INSERT INTO runs(id, player, replay, received) VALUES (?1, ?2, ?3, ?4)");
    return q.bind(1, id).bind(2, player).bind(3, replay).bind(4, nowMs).run();
}

std::optional<RunInfo> SqliteStorage::run(const std::string& id) {
    Reader db(*this);
    // Both queries must see one state; otherwise a run read as pending could come back with
    // battles committed in between.
    ReadTransaction snapshot(*db);
    Statement q(*db, "SELECT player, status, reason, received FROM runs WHERE id = ?1");
    if (!q.bind(1, id).row()) return std::nullopt;
    RunInfo info;
    info.id = id;
    info.player = q.text(0);
    info.status = q.text(1);
    info.reason = q.text(2);
    info.receivedMs = q.integer(3);
    // Ids grow with insertion, so this returns the battles in the order the verdict listed them.
    Statement b(*db, "SELECT score, seconds FROM battles WHERE run = ?1 ORDER BY id");
    b.bind(1, id);
    while (b.row()) info.battles.push_back({b.integer(0), b.real(1)});
    return info;
}

std::optional<std::string> SqliteStorage::replay(const std::string& id) {
    Reader db(*this);
    Statement q(*db, "SELECT replay FROM runs WHERE id = ?1");
    if (!q.bind(1, id).row()) return std::nullopt;
    return q.text(0);
}

// Hands out the oldest run that is free and has no earlier pending run by the same player, because
// each run must start from the progress the one before it left. If player A has runs 5 and 7 and
// player B has 6, the claims are 5, then 6; 7 waits until 5 is decided, even while 5 is leased. A
// lease that has run out makes its run claimable again, so a worker that died does not block the
// player.
std::optional<ClaimedRun> SqliteStorage::claimRun(const std::string& owner, long long nowMs,
                                                  long long leaseMs) {
    std::lock_guard<std::mutex> lock(mutex_);
    Transaction tx(db_);
    if (!tx.ok()) return std::nullopt;
    Statement q(db_, R"(
      SELECT r.seq, r.id, r.player, r.replay, r.received FROM runs r
      WHERE r.status = 'pending' AND (r.lease_until IS NULL OR r.lease_until < ?1)
        AND NOT EXISTS (SELECT 1 FROM runs e WHERE e.player = r.player AND e.status = 'pending' AND e.seq < r.seq)
      ORDER BY r.seq LIMIT 1)");
    if (!q.bind(1, nowMs).row()) return std::nullopt;
    ClaimedRun claimed{q.text(1), q.text(2), q.text(3), q.integer(4)};
    Statement take(db_, "UPDATE runs SET lease_owner = ?1, lease_until = ?2 WHERE seq = ?3");
    // q still stands on its row here, and seq is read from it; stepping q again before this would
    // lose it.
    if (!take.bind(1, owner).bind(2, nowMs + leaseMs).bind(3, q.integer(0)).run() || !tx.commit())
        return std::nullopt;
    return claimed;
}

// Status, board bests, battles and progress change in one transaction. Any failure returns false
// and rolls all of it back, which leaves the run pending under its lease.
bool SqliteStorage::finishRun(const std::string& runId, const std::string& owner, const Verdict& verdict,
                              long long nowMs) {
    std::lock_guard<std::mutex> lock(mutex_);
    Transaction tx(db_);
    if (!tx.ok()) return false;
    // Matches only while this owner still holds the lease. If the lease ran out and another worker
    // claimed the run, the late verdict changes no row and is refused below, so a run's battles
    // are not stored twice.
    Statement q(db_, R"(
      UPDATE runs SET status = ?1, reason = ?2, decided = ?3, verify_seconds = ?4,
                      lease_owner = NULL, lease_until = NULL
      WHERE id = ?5 AND lease_owner = ?6 AND status = 'pending')");
    q.bind(1, std::string(verdict.verified ? "verified" : "rejected"))
        .bind(2, verdict.reason)
        .bind(3, nowMs)
        .bindReal(4, verdict.verifySeconds)
        .bind(5, runId)
        .bind(6, owner);
    if (!q.run() || sqlite3_changes(db_) == 0) return false;
    if (verdict.verified) {
        Statement who(db_, "SELECT player, received FROM runs WHERE id = ?1");
        if (!who.bind(1, runId).row()) return false;
        const std::string player = who.text(0);
        // Battles are dated by when the run was received, not by nowMs, so a slow verification
        // does not move a score into a later period.
        const long long at = who.integer(1);
        SqliteBoardDatabase boards(db_);
        BoardCountChanges counts;
        // Each battle is offered to the board of each period kind, so 3 battles and 2 kinds would
        // make 6 calls. The changes to the score counts gather in counts and are written once
        // after the loop.
        for (const BattleResult& battle : verdict.battles) {
            for (const std::string& kind : periodKinds())
                if (!keepBest(boards, kind, periodStart(kind, at), player, battle.score, at, runId, counts))
                    return false;
            Statement add(db_,
                          "INSERT INTO battles(run, player, score, seconds, at) VALUES (?1, ?2, ?3, ?4, ?5)");
            if (!add.bind(1, runId)
                     .bind(2, player)
                     .bind(3, battle.score)
                     .bindReal(4, battle.seconds)
                     .bind(5, at)
                     .run())
                return false;
        }
        if (!counts.apply(boards)) return false;
        // Committed together with the status, so when the player's next run becomes claimable the
        // progress it must start from is already stored.
        Statement progress(db_, "UPDATE players SET progress = ?1 WHERE id = ?2");
        if (!progress.bind(1, verdict.progressAfter.toJson()).bind(2, player).run()) return false;
    }
    return tx.commit();
}

// Includes runs being verified now, since a claim sets the lease and leaves the status 'pending'.
// A failed query counts as 0.
long long SqliteStorage::pendingRuns() {
    Reader db(*this);
    Statement q(*db, "SELECT COUNT(*) FROM runs WHERE status = 'pending'");
    return q.row() ? q.integer(0) : 0;
}

std::vector<BoardEntry> SqliteStorage::leaderboard(const std::string& kind, long long startMs, int limit,
                                                   const std::optional<std::string>& around) {
    Reader db(*this);
    // The board is read with the counts and bests of one moment, even if finishRun commits
    // meanwhile.
    ReadTransaction snapshot(*db);
    SqliteBoardDatabase boards(*db);
    return readBoard(boards, kind, startMs, limit, around);
}

// Stores all the records or none, so a caller that gets false can send the whole batch again
// without duplicates. An empty batch succeeds.
bool SqliteStorage::addAnalytics(const std::string& player, const std::vector<std::string>& records,
                                 long long nowMs) {
    std::lock_guard<std::mutex> lock(mutex_);
    Transaction tx(db_);
    if (!tx.ok()) return false;
    for (const std::string& record : records) {
        Statement q(db_, "INSERT INTO analytics(player, received, record) VALUES (?1, ?2, ?3)");
        if (!q.bind(1, player).bind(2, nowMs).bind(3, record).run()) return false;
    }
    return tx.commit();
}

}  // namespace server
