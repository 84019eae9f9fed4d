// PostgresStorage.cpp — libpq: the pool, the schema's versions, each call as bound statements.
#include "PostgresStorage.h"

#include <libpq-fe.h>

#include <cstdlib>

#include "BoardSql.h"
#include "Leaderboards.h"
#include "Periods.h"

namespace server {

namespace {

// One version of the schema per entry, as in the SQLite file; never change one that shipped.
const char* const kMigrations[] = {
    // 1: players, runs and their battles, analytics.
    R"(CREATE TABLE players(
         id TEXT PRIMARY KEY, token_hash TEXT NOT NULL UNIQUE, name TEXT NOT NULL DEFAULT '',
         progress TEXT NOT NULL DEFAULT '{}', created BIGINT NOT NULL);
       CREATE TABLE runs(
         seq BIGSERIAL PRIMARY KEY, id TEXT NOT NULL UNIQUE, player TEXT NOT NULL,
         replay BYTEA NOT NULL, status TEXT NOT NULL DEFAULT 'pending', reason TEXT NOT NULL DEFAULT '',
         received BIGINT NOT NULL, decided BIGINT, verify_seconds DOUBLE PRECISION,
         lease_owner TEXT, lease_until BIGINT);
       CREATE INDEX runs_by_status ON runs(status, seq);
       CREATE INDEX runs_by_player ON runs(player, status, seq);
       CREATE TABLE battles(
         id BIGSERIAL PRIMARY KEY, run TEXT NOT NULL, player TEXT NOT NULL,
         score BIGINT NOT NULL, seconds DOUBLE PRECISION NOT NULL, at BIGINT NOT NULL);
       CREATE INDEX battles_by_time ON battles(at);
       CREATE INDEX battles_by_run ON battles(run);
       CREATE TABLE analytics(
         id BIGSERIAL PRIMARY KEY, player TEXT NOT NULL, received BIGINT NOT NULL, record TEXT NOT NULL);)",
    // 2: each board's bests.
    kBestsMigrationSql,
    // 3: how many players have each best score.
    kBoardScoresMigrationSql,
    // 4: how many players have a best score in each range of scores.
    kBoardRangesMigrationSql,
};

// Any two processes migrating the same database take this lock one after the other.
constexpr const char* kMigrationLock = "SELECT pg_advisory_lock(7401512)";
// The key has to equal the one in kMigrationLock. A session-level advisory lock belongs to the
// connection that took it, so this must be sent on that same connection.
constexpr const char* kMigrationUnlock = "SELECT pg_advisory_unlock(7401512)";

// One bound value of a statement. It owns its bytes, because exec hands libpq only pointers into
// them.
struct Param {
    std::string value;
    bool binary = false;  // bytes (a bytea), not text
};

Param text(std::string v) { return {std::move(v), false}; }
Param number(long long v) { return {std::to_string(v), false}; }
// Seventeen significant digits are enough for a double to come back from its text exactly as it
// was; the buffer is ample for that form.
Param real(double v) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.17g", v);
    return {buffer, false};
}

// A result, cleared when it goes.
class Result {
public:
    // Takes ownership of the PGresult. Copying is deleted because two owners would clear the same
    // result twice.
    explicit Result(PGresult* r) : r_(r) {}
    ~Result() { PQclear(r_); }
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
    // Two statuses count as success: a command that returns no rows, such as BEGIN or a plain
    // UPDATE, and a query that returns rows, even none.
    bool ok() const {
        const ExecStatusType s = PQresultStatus(r_);
        return s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK;
    }
    // A failed statement reads as zero rows, so callers that test the row count treat failure and
    // no match alike.
    int rows() const { return ok() ? PQntuples(r_) : 0; }
    // libpq gives the affected rows as text, which is empty for commands that have no such count;
    // atoll turns that into 0.
    long long changed() const { return ok() ? std::atoll(PQcmdTuples(r_)) : 0; }
    // The length is passed explicitly because a binary column may hold zero bytes, where a C
    // string would end early. The row and column must exist, so callers check rows() first.
    std::string str(int row, int col) const {
        return std::string(PQgetvalue(r_, row, col), size_t(PQgetlength(r_, row, col)));
    }
    // Parses text, so it works only on results fetched without binaryResult.
    long long integer(int row, int col) const { return std::atoll(PQgetvalue(r_, row, col)); }
    double floating(int row, int col) const { return std::strtod(PQgetvalue(r_, row, col), nullptr); }

private:
    PGresult* r_;
};

// Runs one statement with its values bound as $1, $2 and so on. The pointers collected here aim
// into `params`, which outlives the call. No types are passed, so the server infers them from the
// statement. `binaryResult` applies to every column of the result, not to a chosen one.
Result exec(pg_conn* db, const std::string& sql, const std::vector<Param>& params = {},
            bool binaryResult = false) {
    std::vector<const char*> values;
    std::vector<int> lengths, formats;
    for (const Param& p : params) {
        values.push_back(p.value.data());
        lengths.push_back(int(p.value.size()));
        formats.push_back(p.binary ? 1 : 0);
    }
    return Result(PQexecParams(db, sql.c_str(), int(params.size()), nullptr, values.data(), lengths.data(),
                               formats.data(), binaryResult ? 1 : 0));
}

// A transaction, rolled back unless committed.
class Transaction {
public:
    // If BEGIN fails, open_ is false and the destructor sends nothing. Callers test ok() before
    // writing, since without a transaction each statement would commit by itself.
    explicit Transaction(pg_conn* db) : db_(db), open_(exec(db, "BEGIN").ok()) {}
    ~Transaction() {
        if (open_) exec(db_, "ROLLBACK");
    }
    bool ok() const { return open_; }
    // open_ is cleared before COMMIT is sent, so the destructor does not send a ROLLBACK after it,
    // whatever the outcome.
    bool commit() {
        open_ = false;
        return exec(db_, "COMMIT").ok();
    }

private:
    pg_conn* db_;
    bool open_;
};

// The board code's statements on one connection.
class PostgresBoardDatabase : public BoardDatabase {
public:
    // Borrows the caller's connection, so the board statements join whatever transaction is open
    // there and are committed or rolled back with it.
    explicit PostgresBoardDatabase(pg_conn* db) : db_(db) {}
    bool run(const char* sql, const std::vector<SqlValue>& values) override {
        return exec(db_, sql, params(values)).ok();
    }
    // Gives the first column of the first row; both a failed statement and an empty result give
    // nullopt.
    std::optional<long long> number(const char* sql, const std::vector<SqlValue>& values) override {
        const Result r = exec(db_, sql, params(values));
        if (r.rows() < 1) return std::nullopt;
        return r.integer(0, 0);
    }
    // The statement must return five columns in this order: two texts, two whole numbers, a text.
    // Column 4 is placed before the numbers in the entry, and the entry's first field is left at 0
    // here. A failure gives an empty list.
    std::vector<BoardEntry> entries(const char* sql, const std::vector<SqlValue>& values) override {
        const Result r = exec(db_, sql, params(values));
        std::vector<BoardEntry> rows;
        for (int i = 0; i < r.rows(); ++i)
            rows.push_back({0, r.str(i, 0), r.str(i, 1), r.str(i, 4), r.integer(i, 2), r.integer(i, 3)});
        return rows;
    }

private:
    // Binds each value as text or as a whole number, keeping the order the placeholders rely on.
    // The call is written server::number because the member number() hides the free function
    // inside this class.
    static std::vector<Param> params(const std::vector<SqlValue>& values) {
        std::vector<Param> out;
        for (const SqlValue& v : values)
            out.push_back(std::holds_alternative<std::string>(v) ? text(std::get<std::string>(v))
                                                                 : server::number(std::get<long long>(v)));
        return out;
    }
    pg_conn* db_;
};

}  // namespace

// One connection taken from the pool for the length of a call; a broken one is reset.
class PostgresStorage::Lease {
public:
    // Blocks until a connection is idle. A method should therefore not call another storage method
    // while holding a lease: with a pool of one it would wait for itself forever.
    explicit Lease(PostgresStorage& s) : s_(s) {
        std::unique_lock<std::mutex> lock(s.mutex_);
        s.freed_.wait(lock, [&] { return !s.idle_.empty(); });
        db_ = s.idle_.back();
        s.idle_.pop_back();
        // The lock is released before a possible reset, which talks to the network and would
        // otherwise hold up every thread taking or returning a connection.
        lock.unlock();
        // PQstatus reports what libpq last noticed and does not probe the server. A connection
        // that died while idle is found out by the next statement, which fails, and is reset when
        // it is next leased. If the reset fails too, the statements fail and the caller returns
        // its failure value.
        if (PQstatus(db_) != CONNECTION_OK) PQreset(db_);
    }
    ~Lease() {
        {
            // The connection is back in the list before the waiter is woken, and the lock is
            // already released by then, so the woken thread can take it at once.
            std::lock_guard<std::mutex> lock(s_.mutex_);
            s_.idle_.push_back(db_);
        }
        s_.freed_.notify_one();
    }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    pg_conn* operator*() const { return db_; }

private:
    PostgresStorage& s_;
    pg_conn* db_;
};

// Builds the whole pool before handing it out. `connections` must be at least 1, as the migration
// runs on the first one. Any failure returns null, and the destructor of the half-built storage
// closes what was opened.
std::unique_ptr<PostgresStorage> PostgresStorage::open(const std::string& url, int connections,
                                                       std::string& error) {
    std::unique_ptr<PostgresStorage> storage(new PostgresStorage());
    storage->url_ = url;
    for (int i = 0; i < connections; ++i) {
        pg_conn* db = PQconnectdb(url.c_str());
        // Recorded before the status check because libpq hands back a connection object even when
        // connecting failed, and that object must be finished as well.
        storage->all_.push_back(db);
        if (PQstatus(db) != CONNECTION_OK) {
            // The message names the server and the reason; the URL, which may hold a password, is not
            // repeated.
            error = std::string("cannot connect to PostgreSQL: ") + PQerrorMessage(db);
            while (!error.empty() && error.back() == '\n') error.pop_back();
            return nullptr;
        }
        exec(db, "SET client_min_messages = warning");
        storage->idle_.push_back(db);
    }
    if (!storage->migrate(storage->all_.front(), error)) return nullptr;
    return storage;
}

// Closes through all_, not idle_, since all_ holds every connection opened. No lease may still be
// alive at this point.
PostgresStorage::~PostgresStorage() {
    for (pg_conn* db : all_) PQfinish(db);
}

// Brings the schema up to this server's version, one version per transaction, while holding the
// advisory lock. The lock is held by the session, so it survives the commits in between.
bool PostgresStorage::migrate(pg_conn* db, std::string& error) {
    if (!exec(db, kMigrationLock).ok()) return error = PQerrorMessage(db), false;
    // Releases the lock on every return path. The loop's Transaction lives in an inner scope and
    // is rolled back first; the order matters, because PostgreSQL refuses statements in a failed
    // transaction until it is rolled back.
    struct Unlock {
        pg_conn* db;
        ~Unlock() { exec(db, kMigrationUnlock); }
    } unlock{db};
    if (!exec(db, "CREATE TABLE IF NOT EXISTS schema_version(version INTEGER NOT NULL)").ok())
        return error = PQerrorMessage(db), false;
    const long long known = static_cast<long long>(std::size(kMigrations));
    // Each turn reads the version again and applies the next entry. An empty table reads 0, so
    // kMigrations[0] runs and 1 is recorded; with four entries the loop ends when 4 is read. The
    // schema change and its version row commit together, so a failed step leaves neither behind.
    for (;;) {
        Transaction tx(db);
        const Result v = exec(db, "SELECT COALESCE(MAX(version), 0) FROM schema_version");
        if (!tx.ok() || v.rows() != 1) return error = PQerrorMessage(db), false;
        const long long version = v.integer(0, 0);
        // A database migrated by a newer server is refused, since this code does not know its
        // tables.
        if (version > known) {
            error = "the database has schema version " + std::to_string(version) +
                    ", newer than this server's " + std::to_string(known);
            return false;
        }
        // Leaving here rolls back a transaction that has only read.
        if (version == known) return true;
        // A version is several statements: sent as one text without parameters.
        if (!Result(PQexec(db, kMigrations[version])).ok() ||
            !exec(db, "INSERT INTO schema_version(version) VALUES ($1)", {number(version + 1)}).ok() ||
            !tx.commit()) {
            error = "schema version " + std::to_string(version + 1) + " failed: " + PQerrorMessage(db);
            return false;
        }
    }
}

// A duplicate id or token hash breaks a constraint of the table and gives false. The progress is
// stored with every key written as 0, and the name keeps its empty default.
bool PostgresStorage::addPlayer(const std::string& id, const std::string& tokenHash, long long nowMs) {
    Lease db(*this);
    return exec(*db, "INSERT INTO players(id, token_hash, progress, created) VALUES ($1, $2, $3, $4)",
                {text(id), text(tokenHash), text(Progress().toJson()), number(nowMs)})
        .ok();
}

// token_hash is unique, so at most one row matches. A failed query looks the same as an unknown
// token.
std::optional<std::string> PostgresStorage::playerByToken(const std::string& tokenHash) {
    Lease db(*this);
    const Result r = exec(*db, "SELECT id FROM players WHERE token_hash = $1", {text(tokenHash)});
    if (r.rows() != 1) return std::nullopt;
    return r.str(0, 0);
}

// PostgreSQL counts the rows matched, not the values altered, so setting the same name again still
// gives true; false means an unknown player or a failed statement.
bool PostgresStorage::setName(const std::string& player, const std::string& name) {
    Lease db(*this);
    return exec(*db, "UPDATE players SET name = $1 WHERE id = $2", {text(name), text(player)}).changed() > 0;
}

// An unknown player or a failed read gives an empty progress, in which each key reads as 0.
Progress PostgresStorage::progress(const std::string& player) {
    Lease db(*this);
    const Result r = exec(*db, "SELECT progress FROM players WHERE id = $1", {text(player)});
    Progress p;
    if (r.rows() == 1) Progress::fromJson(r.str(0, 0), p);
    return p;
}

bool PostgresStorage::setProgress(const std::string& player, const Progress& progress) {
    Lease db(*this);
    return exec(*db, "UPDATE players SET progress = $1 WHERE id = $2",
                {text(progress.toJson()), text(player)})
               .changed() > 0;
}

// The run enters the queue by itself: status defaults to 'pending', and the serial seq gives it
// its place. The replay is sent as binary, so its bytes need no escaping.
bool PostgresStorage::addRun(const std::string& id, const std::string& player, const std::string& replay,
                             long long nowMs) {
    Lease db(*this);
    return exec(*db, "INSERT INTO runs(id, player, replay, received) VALUES ($1, $2, $3, $4)",
                {text(id), text(player), Param{replay, true}, number(nowMs)})
        .ok();
}

std::optional<RunInfo> PostgresStorage::run(const std::string& id) {
    Lease db(*this);
    const Result r = exec(*db, "SELECT player, status, reason, received FROM runs WHERE id = $1", {text(id)});
    if (r.rows() != 1) return std::nullopt;
    RunInfo info;
    info.id = id;
    info.player = r.str(0, 0);
    info.status = r.str(0, 1);
    info.reason = r.str(0, 2);
    info.receivedMs = r.integer(0, 3);
    // The ids grow in the order finishRun inserts, so this gives the battles in the verdict's
    // order. A run that is pending or rejected has none.
    const Result b = exec(*db, "SELECT score, seconds FROM battles WHERE run = $1 ORDER BY id", {text(id)});
    for (int i = 0; i < b.rows(); ++i) info.battles.push_back({b.integer(i, 0), b.floating(i, 1)});
    return info;
}

std::optional<std::string> PostgresStorage::replay(const std::string& id) {
    Lease db(*this);
    // Asked for in binary, because the text form of a bytea is an escaped rendering and not the
    // bytes themselves.
    const Result r = exec(*db, "SELECT replay FROM runs WHERE id = $1", {text(id)}, true);
    if (r.rows() != 1) return std::nullopt;
    return r.str(0, 0);
}

// Claims a run by writing an owner and an end time, leaving its status 'pending'. With nowMs 1000
// and leaseMs 500 the lease ends at 1500, and another process can take the run from 1501. A
// player's later runs wait until the earlier ones are decided, because each decision may change
// the progress the next run is checked against.
std::optional<ClaimedRun> PostgresStorage::claimRun(const std::string& owner, long long nowMs,
                                                    long long leaseMs) {
    Lease db(*this);
    // The oldest run nobody holds, whose player has no earlier run waiting; a row another
    // process is claiming right now is skipped, not waited for.
    const Result r = exec(*db, R"(
      UPDATE runs SET lease_owner = $1, lease_until = $2 WHERE seq = (
        SELECT r.seq FROM runs r
        WHERE r.status = 'pending' AND (r.lease_until IS NULL OR r.lease_until < $3)
          AND NOT EXISTS (SELECT 1 FROM runs e WHERE e.player = r.player AND e.status = 'pending' AND e.seq < r.seq)
        ORDER BY r.seq LIMIT 1 FOR UPDATE SKIP LOCKED)
      RETURNING id, player, received)",
                          {text(owner), number(nowMs + leaseMs), number(nowMs)});
    if (r.rows() != 1) return std::nullopt;
    ClaimedRun claimed{r.str(0, 0), r.str(0, 1), "", r.integer(0, 2)};
    // A separate read, since a binary result would make `received` binary too and integer() parses
    // text. If it fails, the run stays leased and becomes claimable again once the lease runs out.
    const Result replay = exec(*db, "SELECT replay FROM runs WHERE id = $1", {text(claimed.id)}, true);
    if (replay.rows() != 1) return std::nullopt;
    claimed.replay = replay.str(0, 0);
    return claimed;
}

// Records the verdict, battles, board bests and progress in one transaction. Every early return
// rolls it back, and `tx` is destroyed before `db`, so the connection goes back to the pool with
// no transaction open.
bool PostgresStorage::finishRun(const std::string& runId, const std::string& owner, const Verdict& verdict,
                                long long nowMs) {
    Lease db(*this);
    Transaction tx(*db);
    if (!tx.ok()) return false;
    // The owner and status conditions are what let a run be decided once. The lease's end is not
    // tested: a slow owner still succeeds unless another has claimed the run since.
    const Result done = exec(*db, R"(
      UPDATE runs SET status = $1, reason = $2, decided = $3, verify_seconds = $4, lease_owner = NULL, lease_until = NULL
      WHERE id = $5 AND lease_owner = $6 AND status = 'pending' RETURNING player, received)",
                             {text(verdict.verified ? "verified" : "rejected"), text(verdict.reason),
                              number(nowMs), real(verdict.verifySeconds), text(runId), text(owner)});
    if (done.rows() != 1) return false;
    if (verdict.verified) {
        const std::string player = done.str(0, 0);
        // Battles are dated by when the run was received, not when it was verified. A run received
        // on Sunday at 23:59 UTC and decided on Monday still counts for Sunday's day and week.
        const long long at = done.integer(0, 1);
        PostgresBoardDatabase boards(*db);
        // Collects the count changes of all battles and periods, to be applied once after the
        // loop.
        BoardCountChanges counts;
        for (const BattleResult& battle : verdict.battles) {
            if (!exec(*db, "INSERT INTO battles(run, player, score, seconds, at) VALUES ($1, $2, $3, $4, $5)",
                      {text(runId), text(player), number(battle.score), real(battle.seconds), number(at)})
                     .ok())
                return false;
            for (const std::string& kind : periodKinds())
                if (!keepBest(boards, kind, periodStart(kind, at), player, battle.score, at, runId, counts))
                    return false;
        }
        if (!counts.apply(boards)) return false;
        if (!exec(*db, "UPDATE players SET progress = $1 WHERE id = $2",
                  {text(verdict.progressAfter.toJson()), text(done.str(0, 0))})
                 .ok())
            return false;
    }
    return tx.commit();
}

// Claimed runs are counted too, as they stay 'pending' until decided. A failed query gives 0.
long long PostgresStorage::pendingRuns() {
    Lease db(*this);
    const Result r = exec(*db, "SELECT COUNT(*) FROM runs WHERE status = 'pending'");
    return r.rows() == 1 ? r.integer(0, 0) : 0;
}

// The isolation level must be set at BEGIN, so the plain Transaction class is not used here. If
// BEGIN fails, the list is empty.
std::vector<BoardEntry> PostgresStorage::leaderboard(const std::string& kind, long long startMs, int limit,
                                                     const std::optional<std::string>& around) {
    Lease db(*this);
    // One snapshot for the window and its ranks.
    if (!exec(*db, "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY").ok()) return {};
    PostgresBoardDatabase boards(*db);
    std::vector<BoardEntry> rows = readBoard(boards, kind, startMs, limit, around);
    // Sent whatever readBoard returned, so the connection does not go back to the pool inside a
    // transaction. After a failed statement PostgreSQL treats COMMIT as a rollback.
    exec(*db, "COMMIT");
    return rows;
}

// Stores the whole batch or none of it: the first failed insert rolls back those before it. An
// empty batch succeeds.
bool PostgresStorage::addAnalytics(const std::string& player, const std::vector<std::string>& records,
                                   long long nowMs) {
    Lease db(*this);
    Transaction tx(*db);
    if (!tx.ok()) return false;
    for (const std::string& record : records)
        if (!exec(*db, "INSERT INTO analytics(player, received, record) VALUES ($1, $2, $3)",
                  {text(player), number(nowMs), text(record)})
                 .ok())
            return false;
    return tx.commit();
}

}  // namespace server
