// HostServices.h — the host's side of the game's bridge, on any host.
//
// Registers, under the host classes, methods and descriptors the game calls (the bridge's
// one table, bridge/vlHostMethod.h), the services a phone would give, over the host's own parts: the leaderboard (scores reported to the local
// board; shown over the game by LeaderboardFeed, the score server's board when there is a
// server, or the local board's best ten in the log when there is no screen), analytics, web
// pages and sharing. frame() runs, once per frame before the game's frame, what they deliver
// on the frame thread. The host is the only one registering host methods: the registry is
// cleared when the services go. The desktop (DesktopServices) and the web build
// (WebServices) each own their parts and one of these. Depends on the parts' headers,
// services/vlStudioLinks.h, eng/HostCalls.h.
#pragma once

#include <string>

#include "Analytics.h"
#include "LeaderboardFeed.h"
#include "PageOpener.h"
#include "ScoreBoard.h"
#include "SocialShare.h"

namespace eng {
class HostCalls;
}

namespace host {

/// The methods behind the bridge.
class HostServices {
public:
    /// Entries the leaderboard shows.
    static constexpr int kShownEntries = 10;

    /// Scores reported go to `board` under `player`; `showScreens` false: the leaderboard
    /// goes to the log. `server`: the score server's board the screen shows (null: none).
    HostServices(ScoreBoard& board, Analytics& analytics, PageOpener& opener, SocialShare& social,
                 std::string player, bool showScreens, ServerBoard* server = nullptr);
    ~HostServices();
    HostServices(const HostServices&) = delete;
    HostServices& operator=(const HostServices&) = delete;

    /// Registers every service method in `calls`.
    void registerWith(eng::HostCalls& calls);
    /// Delivers what the opener and the social networks have for the game.
    void frame();
    const std::string& player() const { return player_; }

private:
    void showLeaderBord(const std::string& board);

    ScoreBoard& board_;
    Analytics& analytics_;
    PageOpener& opener_;
    SocialShare& social_;
    std::string player_;
    bool showScreens_;
    LeaderboardFeed feed_;
};

}  // namespace host
