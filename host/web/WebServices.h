// WebServices.h — the host's side of the game's bridge in the web build.
//
// Owns the web build's parts of the services behind the bridge (HostServices.h) and
// registers them: the leaderboard and the analytics records in the browser's storage
// (StoredLeaderboard, StoredAnalytics, each a store in the save folder's name), web pages
// in new tabs (TabOpener), and sharing (SocialShare) through the browser's share sheet or the
// share pages in new tabs (ShareSheet), whose callbacks are the game's own functions, linked
// in. The player of the leaderboard is "Player": a page knows no account. Depends on the
// files above.
#pragma once

#include <string>

#include "HostServices.h"
#include "ServiceSet.h"
#include "SocialShare.h"
#include "StoredAnalytics.h"
#include "StoredLeaderboard.h"
#include "ShareSheet.h"
#include "TabOpener.h"

namespace host {

/// The leaderboard, analytics, web-page and sharing services of the page.
class WebServices : public ServiceSet {
public:
    /// The stores of the board and the analytics in the save folder.
    static constexpr const char* kLeaderboardStore = "leaderboard";
    static constexpr const char* kAnalyticsStore = "analytics";

    /// The stores go under `saveDir`; `clock` times the posts; the leaderboard screen shows
    /// `server`'s board when there is one (else the page's own).
    WebServices(const std::string& saveDir, SocialShare::Clock clock, ServerBoard* server = nullptr);
    WebServices(const WebServices&) = delete;
    WebServices& operator=(const WebServices&) = delete;

    /// Registers every service method in `calls`.
    void registerWith(eng::HostCalls& calls) override { services_.registerWith(calls); }
    /// Delivers the pages' outcomes and the social callbacks that are due.
    void frame() override {
        shareSheet_.frame();  // first: its outcomes are delivered in the same frame
        services_.frame();
    }

    StoredLeaderboard& leaderboard() { return leaderboard_; }
    StoredAnalytics& analytics() { return analytics_; }
    SocialShare& social() { return social_; }

    /// The game's social callback of that full name, or null.
    static SocialShare::Callback gameCallback(const std::string& name);

private:
    StoredLeaderboard leaderboard_;
    StoredAnalytics analytics_;
    TabOpener opener_;
    ShareSheet shareSheet_;  // the posts'
    SocialShare social_;
    HostServices services_;  // last: it unregisters before the parts go
};

}  // namespace host
