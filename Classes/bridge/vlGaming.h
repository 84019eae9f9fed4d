// vlGaming.h — the game's side of the host's leaderboard service.
//
// Stateless; every operation is one call of a static method of the leaderboard's host
// class (vlHostMethod.h). Calls are fire-and-forget: each answers only whether
// it reached the host (a host without the service gets nothing). Depends on vlHostCall.h.
#pragma once

#include <string>

/// The leaderboard connector.
class vlGaming {
public:
    /// The one connector.
    static vlGaming* instance();

    /// Signs the player in to the leaderboard (vlHostMethods::authenticateLocalUser).
    bool authenticateLocalUser();
    /// Reports `score` on `board` (vlHostMethods::reportScore).
    bool reportScore(const std::string& board, int score);
    /// Shows `board` (vlHostMethods::showLeaderBord).
    bool showLeaderBord(const std::string& board);
    /// Achievements are not part of the game: no host call.
    void showAchivments();
};
