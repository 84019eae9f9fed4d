// LeaderboardFeed.cpp — the screen's tabs, the server's answers and the local fallback.
#include "LeaderboardFeed.h"

#include <ctime>

#include "BoardPeriods.h"
#include "LeaderboardView.h"
#include "ServerBoard.h"
#include "eng/Log.h"

namespace host {

LeaderboardFeed::LeaderboardFeed(ScoreBoard& local, ServerBoard* server) : local_(local), server_(server) {}

LeaderboardFeed::~LeaderboardFeed() {
    // The screen may outlive the host's services (it is the window's): it must not call back.
    if (LeaderboardView* view = LeaderboardView::shown()) {
        view->onPeriodChosen = nullptr;
        view->onClosed = nullptr;
    }
}

std::vector<LeaderboardEntry> LeaderboardFeed::localRows(const std::string& period) const {
    // periodStart works in milliseconds and the score board in seconds, so the time goes in
    // multiplied by 1000 and the result is divided by 1000 again.
    const long long now = static_cast<long long>(std::time(nullptr));
    return local_.topSince(board_, LeaderboardView::kRows, periodStart(period, now * 1000) / 1000);
}

void LeaderboardFeed::show(const std::string& board) {
    // Kept before anything is filled, because localRows() reads it for each later tab and
    // fallback.
    board_ = board;
    LeaderboardView* view = LeaderboardView::open();
    if (!view) return;
    view->onPeriodChosen = [this](const std::string& period) { showPeriod(period); };
    view->onClosed = [this] {
        if (server_) server_->cancel();
    };
    // A new screen selects its first tab without telling onPeriodChosen, so its first fill is
    // asked for here; a screen already open is refilled on the tab it has.
    showPeriod(view->period());
}

void LeaderboardFeed::showPeriod(const std::string& period) {
    LeaderboardView* view = LeaderboardView::shown();
    if (!view) return;
    if (!server_) {
        view->showLocalBoard(localRows(period), LeaderboardView::LocalBecause::NoServer);
        return;
    }
    view->showLoading();
    // The period is copied into the callback, so a late answer can be compared with the tab chosen
    // by then: one for the week is dropped once the player is on today.
    server_->fetch(period, LeaderboardView::kRows, [this, period](const ServerBoardAnswer& answer) {
        LeaderboardView* shown = LeaderboardView::shown();
        if (!shown || shown->period() != period) return;
        if (answer.ok) {
            // The joined string is a temporary that lives until the whole log call ends, so its
            // c_str() stays valid throughout.
            eng::log("leaderboard: the server's board of %s: %zu rows, %s", period.c_str(), answer.top.size(),
                     answer.own ? ("yours at rank " + std::to_string(answer.own->rank) + " with " +
                                   std::to_string(answer.own->score))
                                      .c_str()
                                : "none of yours");
            shown->showServerBoard(answer.top, answer.own);
            return;
        }
        eng::logWarning("leaderboard: the board of %s cannot be read (%s); this computer's is shown",
                        server_->serverUrl().c_str(), answer.error.c_str());
        shown->showLocalBoard(localRows(period), LeaderboardView::LocalBecause::ServerOutOfReach);
    });
}

}  // namespace host
