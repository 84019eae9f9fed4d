// SqliteStorage.h — the server's storage in one SQLite file: nothing to start, one machine.
//
// One connection for the writes, under one lock (each call is a few statements), and a few
// read-only ones that the reads (boards, runs, tokens) take in turn, so a read never waits
// for a verdict being written nor for another read. WAL journal: readers see what was
// committed, and an operator's command can work beside a running server. The schema's versions are applied at
// open (SqliteSchema). Every value reaches SQL as a bound parameter. Depends on SQLite, Storage.h.
#pragma once

#include <condition_variable>
#include <mutex>
#include <vector>

#include "Storage.h"

struct sqlite3;

namespace server {

class SqliteStorage : public Storage {
public:
    /// Opens (creating) the file and migrates it; null with `error` when it cannot.
    static std::unique_ptr<SqliteStorage> open(const std::string& path, std::string& error);
    ~SqliteStorage() override;

    bool addPlayer(const std::string& id, const std::string& tokenHash, long long nowMs) override;
    std::optional<std::string> playerByToken(const std::string& tokenHash) override;
    bool setName(const std::string& player, const std::string& name) override;
    Progress progress(const std::string& player) override;
    bool setProgress(const std::string& player, const Progress& progress) override;
    bool addRun(const std::string& id, const std::string& player, const std::string& replay,
                long long nowMs) override;
    std::optional<RunInfo> run(const std::string& id) override;
    std::optional<std::string> replay(const std::string& id) override;
    std::optional<ClaimedRun> claimRun(const std::string& owner, long long nowMs, long long leaseMs) override;
    bool finishRun(const std::string& runId, const std::string& owner, const Verdict& verdict,
                   long long nowMs) override;
    long long pendingRuns() override;
    std::vector<BoardEntry> leaderboard(const std::string& kind, long long startMs, int limit,
                                        const std::optional<std::string>& around) override;
    bool addAnalytics(const std::string& player, const std::vector<std::string>& records,
                      long long nowMs) override;

private:
    class Reader;  // a read-only connection, taken for one call
    explicit SqliteStorage(sqlite3* db) : db_(db) {}
    bool migrate(std::string& error);

    sqlite3* db_;
    std::mutex mutex_;
    std::vector<sqlite3*> readers_, idleReaders_;
    std::mutex readersMutex_;
    std::condition_variable readerFreed_;
};

}  // namespace server
