// Leaderboards.h — keeping each player's best on a board and reading a board's rows, once
// for every database: a storage gives a BoardDatabase (its connection, inside the storage's
// own transaction) and the statements of BoardSql.h do the rest.
//
// A read costs the same wherever its rows lie: the top rows, or the rows around a player read
// from that player's row outwards, and their ranks from the counts of players per score and
// per range of scores, never from the rows above. Depends on Storage.h (the rows), BoardSql.h.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

#include "Storage.h"

namespace server {

/// A value bound to a statement's $N.
using SqlValue = std::variant<std::string, long long>;

/// One database connection, as the board code needs it.
class BoardDatabase {
public:
    virtual ~BoardDatabase() = default;
    /// Runs a statement that returns no rows: true when it succeeded.
    virtual bool run(const char* sql, const std::vector<SqlValue>& values) = 0;
    /// The first column of the first row as a number, if there is a row.
    virtual std::optional<long long> number(const char* sql, const std::vector<SqlValue>& values) = 0;
    /// Rows of player, name, score, time and run, in the order the statement gives them.
    virtual std::vector<BoardEntry> entries(const char* sql, const std::vector<SqlValue>& values) = 0;
};

/// The changes a transaction makes to the boards' counts of players, made at its end in one
/// order of the rows: two transactions over PostgreSQL then never wait for each other's rows
/// in a circle.
class BoardCountChanges {
public:
    /// `change` players more (or fewer) with the best score `score` on board `kind` from `startMs`.
    void add(const std::string& kind, long long startMs, long long score, long long change);
    /// Makes them. False when a statement failed.
    bool apply(BoardDatabase& db) const;

private:
    // (period, start, level, score or range) -> players more; level 0 is a score itself.
    std::map<std::tuple<std::string, long long, int, long long>, long long> changes_;
};

/// Keeps a verified battle of `player` (`score` points at `atMs`, of `run`) on the board of
/// period `kind` from `startMs` when it beats the player's best there; the counts of players
/// change in `counts`. False when a statement failed (the caller rolls its transaction back).
bool keepBest(BoardDatabase& db, const std::string& kind, long long startMs, const std::string& player,
              long long score, long long atMs, const std::string& run, BoardCountChanges& counts);

/// The board of period `kind` from `startMs`, best first, `limit` rows: the top ones, or with
/// `around` the rows around that player's (the top ones when it has none there).
std::vector<BoardEntry> readBoard(BoardDatabase& db, const std::string& kind, long long startMs, int limit,
                                  const std::optional<std::string>& around);

/// Gives `rows` (a board's rows in order) their ranks, equal scores sharing one: `above`
/// players scored more than the first row, and `firstScorePlayers` have its score (some may
/// come before the rows).
void rankBoardRows(std::vector<BoardEntry>& rows, long long above, long long firstScorePlayers);

}  // namespace server
