// ScoreBoard.h — what a host's leaderboard does, whatever keeps its scores.
//
// A board holds one row per reported score (board, player, score, time); its best scores
// come back ranked, best first, ties in the order they were reported. The desktop keeps them
// in SQLite (host/desktop/Leaderboard), the web build in the browser's storage
// (host/web/StoredLeaderboard). The rows of a period (a day, a week) are those reported
// since it began. The player's name is cleaned for showing by playerName.
// Depends on the standard library only.
#pragma once

#include <string>
#include <vector>

namespace host {

/// One ranked score.
struct LeaderboardEntry {
    int rank = 0;
    std::string player;  ///< the name shown
    int score = 0;
    long long time = 0;    ///< seconds since 1970
    std::string playerId;  ///< the player's id on a score server; "" on a local board
};

/// A leaderboard.
class ScoreBoard {
public:
    virtual ~ScoreBoard() = default;
    /// Opens (creating) the board; true when it is usable. Failures are logged once.
    virtual bool open() = 0;
    /// Adds a row (opening the board first if needed). True when it was stored.
    virtual bool report(const std::string& board, const std::string& player, int score, long long time) = 0;
    /// The best `count` scores of `board`, best first.
    virtual std::vector<LeaderboardEntry> top(const std::string& board, int count) = 0;
    /// The best `count` scores of `board` reported at `since` (seconds since 1970) or later,
    /// best first, ranked among themselves. This one reads the whole board through top();
    /// a board that can pick the rows itself does better.
    virtual std::vector<LeaderboardEntry> topSince(const std::string& board, int count, long long since);

    /// `login` with control characters removed, cut to 32 characters (not bytes); "Player"
    /// when nothing is left.
    static std::string playerName(const std::string& login);
    /// "YYYY-MM-DD" of `time` in local time.
    static std::string dateText(long long time);
};

}  // namespace host
