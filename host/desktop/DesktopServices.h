// DesktopServices.h — the host's side of the game's bridge on a Linux desktop.
//
// Registers, under the host classes, methods and descriptors the game calls, the services a
// phone would give: the leaderboard (LeaderboardView over the game, or the top 10 in the
// log when headless), analytics (AnalyticsLog), web pages (WebOpener) and sharing
// (SocialShare). Owns them; frame() runs, once per frame before the game's frame, what
// they deliver on the frame thread. The host is the only one registering host methods:
// the registry is cleared when the services go. Depends on the files above, eng/HostCalls.h.
#pragma once

#include <memory>
#include <string>

#include "AnalyticsLog.h"
#include "Leaderboard.h"
#include "SocialShare.h"
#include "WebOpener.h"

namespace eng {
class HostCalls;
}

namespace host {

/// How the services are set up.
struct ServicesConfig {
    std::string saveDir;       ///< the leaderboard and (by default) the analytics file go here
    std::string analyticsLog;  ///< empty: analytics.log in saveDir
    std::string opener;        ///< the web-page opener; empty: none (pages only logged)
    bool showScreens = true;   ///< false (headless): the leaderboard goes to the log
    std::string player;        ///< the leaderboard's player; empty: from the login name
    SocialShare::Clock clock;  ///< empty: a steady clock
};

/// The leaderboard, analytics, web-page and sharing services.
class DesktopServices {
public:
    /// The board file and analytics file names in the save folder.
    static constexpr const char* kLeaderboardFile = "leaderboard.sqlite";
    static constexpr const char* kAnalyticsFile = "analytics.log";
    /// The opener used when none is given.
    static constexpr const char* kDefaultOpener = "xdg-open";
    /// Entries the leaderboard shows.
    static constexpr int kShownEntries = 10;

    explicit DesktopServices(ServicesConfig config);
    ~DesktopServices();
    DesktopServices(const DesktopServices&) = delete;
    DesktopServices& operator=(const DesktopServices&) = delete;

    /// Registers every service method in `calls`.
    void registerWith(eng::HostCalls& calls);
    /// Reaps openers and delivers the social callbacks that are due.
    void frame();

    /// The opener to use: `option` (--opener), else `environment` (SEARCHLIGHT_OPENER), else
    /// xdg-open when there is a window; empty headless without either.
    static std::string chooseOpener(const std::string& option, const char* environment, bool headless);

    Leaderboard& leaderboard() { return leaderboard_; }
    AnalyticsLog& analytics() { return analytics_; }
    WebOpener& opener() { return opener_; }
    SocialShare& social() { return social_; }
    const std::string& player() const { return player_; }

private:
    void showLeaderBord(const std::string& board);

    ServicesConfig config_;
    std::string player_;
    Leaderboard leaderboard_;
    AnalyticsLog analytics_;
    WebOpener opener_;
    SocialShare social_;
};

}  // namespace host
