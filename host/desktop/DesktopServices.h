// DesktopServices.h — the host's side of the game's bridge on a Linux desktop.
//
// Owns the desktop's parts of the services behind the bridge (HostServices.h) and registers
// them: the leaderboard in SQLite (Leaderboard), analytics lines in a file (AnalyticsLog),
// web pages through the system's opener (WebOpener) and sharing through the networks' share
// pages (SocialShare), whose callbacks are found by name in the running program, and, with a
// score server set, the server's board the leaderboard screen shows (ServerBoard over
// CurlHttpClient; the player's id is the one the uploader keeps). frame() runs, once per
// frame before the game's frame, what they deliver on the frame thread.
// Depends on the files above, ScoreUploader.h (the saved player), eng/HostCalls.h.
#pragma once

#include <memory>
#include <string>

#include "AnalyticsLog.h"
#include "CurlHttpClient.h"
#include "HostServices.h"
#include "Leaderboard.h"
#include "ServerBoard.h"
#include "ServiceSet.h"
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
    std::string serverUrl;     ///< the score server whose board is shown; empty: none
};

/// The leaderboard, analytics, web-page and sharing services.
class DesktopServices : public ServiceSet {
public:
    /// The board file and analytics file names in the save folder.
    static constexpr const char* kLeaderboardFile = "leaderboard.sqlite";
    static constexpr const char* kAnalyticsFile = "analytics.log";
    /// The opener used when none is given.
    static constexpr const char* kDefaultOpener = "xdg-open";
    /// Entries the leaderboard shows.
    static constexpr int kShownEntries = HostServices::kShownEntries;

    explicit DesktopServices(ServicesConfig config);
    DesktopServices(const DesktopServices&) = delete;
    DesktopServices& operator=(const DesktopServices&) = delete;

    /// Registers every service method in `calls`.
    void registerWith(eng::HostCalls& calls) override { services_.registerWith(calls); }
    /// Reaps openers, delivers the social callbacks that are due and the server's answers.
    void frame() override {
        if (http_) http_->poll();
        services_.frame();
    }

    /// The opener to use: `option` (--opener), else `environment` (SEARCHLIGHT_OPENER), else
    /// xdg-open when there is a window; empty headless without either.
    static std::string chooseOpener(const std::string& option, const char* environment, bool headless);

    Leaderboard& leaderboard() { return leaderboard_; }
    AnalyticsLog& analytics() { return analytics_; }
    WebOpener& opener() { return opener_; }
    SocialShare& social() { return social_; }
    /// The score server's board; null without a server.
    ServerBoard* serverBoard() { return serverBoard_.get(); }
    const std::string& player() const { return services_.player(); }

private:
    ServicesConfig config_;
    Leaderboard leaderboard_;
    AnalyticsLog analytics_;
    WebOpener opener_;
    SocialShare social_;
    std::unique_ptr<CurlHttpClient> http_;
    std::unique_ptr<ServerBoard> serverBoard_;
    HostServices services_;  // last: it unregisters before the parts go
};

}  // namespace host
