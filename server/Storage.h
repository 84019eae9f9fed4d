// Storage.h — what the score server keeps, behind one interface: players (with the hash of
// their token, never the token), each player's progress as its verified runs left it, the
// runs with their replay and status, the verified battles the leaderboards read, and the
// analytics records. One implementation per database (SqliteStorage, PostgresStorage);
// openStorage() picks one by the --database text. Every call is safe from any thread.
// Depends on Progress.h.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Progress.h"

namespace server {

/// One battle of a verified run, as the server's own replay gave it.
struct BattleResult {
    long long score = 0;
    double seconds = 0;
};

/// A run as its uploader and anyone else may see it.
struct RunInfo {
    std::string id, player;
    std::string status;  ///< "pending", "verified" or "rejected"
    std::string reason;  ///< why it was rejected
    std::vector<BattleResult> battles;
    long long receivedMs = 0;
};

/// A run handed to a verifier: the claim is held until `leaseUntilMs`.
struct ClaimedRun {
    std::string id, player, replay;
    long long receivedMs = 0;
};

/// How a verification ended.
struct Verdict {
    bool verified = false;
    std::string reason;                 ///< when rejected
    std::vector<BattleResult> battles;  ///< when verified
    Progress progressAfter;             ///< when verified: the player's progress from now on
    double verifySeconds = 0;           ///< wall time the verification took
};

/// One row of a leaderboard.
struct BoardEntry {
    long long rank = 0;
    std::string player, name, run;
    long long score = 0;
    long long atMs = 0;
};

class Storage {
public:
    virtual ~Storage() = default;

    /// Adds a player whose token hashes to `tokenHash`. False when it cannot be stored.
    virtual bool addPlayer(const std::string& id, const std::string& tokenHash, long long nowMs) = 0;
    /// The player whose token hashes to `tokenHash`, if any.
    virtual std::optional<std::string> playerByToken(const std::string& tokenHash) = 0;
    /// Sets the shown name of `player`. False when there is no such player.
    virtual bool setName(const std::string& player, const std::string& name) = 0;

    /// The player's progress as its verified runs left it (a fresh install's when none).
    virtual Progress progress(const std::string& player) = 0;
    /// Sets a player's progress (an operator moving a player in). False: no such player.
    virtual bool setProgress(const std::string& player, const Progress& progress) = 0;

    /// Queues a run for verification. False when it cannot be stored.
    virtual bool addRun(const std::string& id, const std::string& player, const std::string& replay,
                        long long nowMs) = 0;
    virtual std::optional<RunInfo> run(const std::string& id) = 0;
    virtual std::optional<std::string> replay(const std::string& id) = 0;

    /// Claims the oldest pending run whose player has no earlier run pending (a player's runs
    /// are verified in the order they were played), that nobody else holds, or whose holder's
    /// lease ran out. The claim lasts `leaseMs`.
    virtual std::optional<ClaimedRun> claimRun(const std::string& owner, long long nowMs,
                                               long long leaseMs) = 0;
    /// Records the verdict on a run `owner` claimed, and the player's new progress with it.
    /// False when the claim was lost meanwhile (its lease ran out and another took the run):
    /// then nothing is changed, so a run is decided exactly once.
    virtual bool finishRun(const std::string& runId, const std::string& owner, const Verdict& verdict,
                           long long nowMs) = 0;
    /// Runs waiting for a verdict.
    virtual long long pendingRuns() = 0;

    /// The best verified battle of each player on the board of period `kind` ("all", "week",
    /// "day") that began at `startMs`, best first, `limit` rows; with `around`, the rows
    /// around that player's instead of the top ones.
    virtual std::vector<BoardEntry> leaderboard(const std::string& kind, long long startMs, int limit,
                                                const std::optional<std::string>& around) = 0;

    /// Keeps a batch of analytics records of `player`.
    virtual bool addAnalytics(const std::string& player, const std::vector<std::string>& records,
                              long long nowMs) = 0;
};

/// Opens the database `address` names ("postgresql://..." or a file name) and brings its schema
/// up to date; null with `error` set when it cannot. `connections`: how many a server
/// process may hold at once (PostgreSQL; one SQLite file has one).
std::unique_ptr<Storage> openStorage(const std::string& address, int connections, std::string& error);

}  // namespace server
