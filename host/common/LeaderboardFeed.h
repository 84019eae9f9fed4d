// LeaderboardFeed.h — what the leaderboard screen shows: the score server's board of the
// period the player picked, or this computer's own board when there is no server or it
// cannot give its board.
//
// show() puts the screen up (LeaderboardView::open) on its first tab. With a server, each tab
// shows "loading" until the server's board comes (ServerBoard, answered on the game's
// thread) and then its rows and the player's own; a server that cannot be reached, answers
// an error or answers what is not a board leaves the local board of that period on the
// screen, with the line that says so (the reason goes to the log). Without a server, the
// local board at once, with its own line. An answer for a tab the player has left, or for a
// screen closed meanwhile, is dropped. Depends on LeaderboardView.h, ServerBoard.h,
// ScoreBoard.h, BoardPeriods.h.
#pragma once

#include <string>
#include <vector>

#include "ScoreBoard.h"

namespace host {

class ServerBoard;

class LeaderboardFeed {
public:
    /// The local board `local`; `server` null when no score server is set.
    LeaderboardFeed(ScoreBoard& local, ServerBoard* server);
    ~LeaderboardFeed();
    LeaderboardFeed(const LeaderboardFeed&) = delete;
    LeaderboardFeed& operator=(const LeaderboardFeed&) = delete;

    /// Shows the screen for the local board named `board` (the server has one board).
    void show(const std::string& board);

    /// The local board's best rows of `period` (one of periodKinds()), ranked again.
    std::vector<LeaderboardEntry> localRows(const std::string& period) const;

private:
    void showPeriod(const std::string& period);

    ScoreBoard& local_;
    ServerBoard* server_;
    std::string board_;
};

}  // namespace host
