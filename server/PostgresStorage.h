// PostgresStorage.h — the server's storage in PostgreSQL, for a deployment of many server
// processes on many machines over one database.
//
// The verification queue is the runs table itself: a verifier claims the oldest run it may
// take with FOR UPDATE SKIP LOCKED (two processes never wait for each other or take the
// same run) and holds it with a lease; a process that dies loses its claim when the lease
// runs out, and any other one takes the run. A verdict is recorded only by the claim's
// holder, so each run is decided once. A small pool of connections serves the threads.
// Schema versions are applied at start under an advisory lock (processes starting together
// migrate once). Every value is a bound parameter; replays are kept as bytes. Depends on
// libpq, Storage.h.
#pragma once

#include <condition_variable>
#include <mutex>
#include <vector>

#include "Storage.h"

struct pg_conn;

namespace server {

class PostgresStorage : public Storage {
public:
    /// Connects to `url` (a libpq connection URI) and migrates; null with `error` when it cannot.
    static std::unique_ptr<PostgresStorage> open(const std::string& url, int connections, std::string& error);
    ~PostgresStorage() override;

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
    class Lease;  // one connection of the pool, taken for one call
    PostgresStorage() = default;
    bool migrate(pg_conn* db, std::string& error);

    std::string url_;
    std::vector<pg_conn*> idle_;
    std::vector<pg_conn*> all_;
    std::mutex mutex_;
    std::condition_variable freed_;
};

}  // namespace server
