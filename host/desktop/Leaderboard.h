// Leaderboard.h — the desktop's local leaderboard: an SQLite database in the save folder.
//
// One row per reported score (board, player, score, time). Every value reaches SQLite as a
// bound parameter, never as SQL text. The best scores of a board come back ranked, ties in
// the order they were reported. The player is the login name of the account, cleaned for
// showing (playerName). A damaged database gives up every row that can still be read to a
// fresh one and is kept aside under its own time-stamped name (eng/DamagedFile.h).
// Depends on ScoreBoard.h, SQLite, eng/DamagedFile.h, eng/Log.h.
#pragma once

#include <string>
#include <vector>

#include "ScoreBoard.h"

struct sqlite3;
struct sqlite3_stmt;

namespace host {

/// The database of reported scores.
class Leaderboard : public ScoreBoard {
public:
    explicit Leaderboard(std::string path);
    ~Leaderboard() override;
    Leaderboard(const Leaderboard&) = delete;
    Leaderboard& operator=(const Leaderboard&) = delete;

    /// Opens (creating) the database; true when it is usable. Failures are logged once.
    bool open() override;
    bool isOpen() const { return insert_ != nullptr; }
    const std::string& path() const { return path_; }

    /// Adds a row (opening the database first if needed). True when it was stored.
    bool report(const std::string& board, const std::string& player, int score, long long time) override;
    /// The best `count` scores of `board`, best first.
    std::vector<LeaderboardEntry> top(const std::string& board, int count) override;
    /// The best `count` scores of `board` reported at `since` or later, best first.
    std::vector<LeaderboardEntry> topSince(const std::string& board, int count, long long since) override;

    /// The login name of the account the game runs under ("" when it cannot be found).
    static std::string loginName();

private:
    void close();
    /// Opens the file at `path_` and makes the table; true when usable.
    bool openFile();
    /// True when the open file fails its check.
    bool damaged();
    /// True when the file could not be opened because it is no readable database.
    bool isUnreadable() const;
    /// Moves a damaged file aside and starts a fresh board with the rows it still held.
    bool recover();

    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
    sqlite3_stmt* best_ = nullptr;
    bool failed_ = false;
};

}  // namespace host
