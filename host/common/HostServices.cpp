// HostServices.cpp — the host methods behind the bridge, and the per-frame delivery.
#include "HostServices.h"

#include <ctime>
#include <functional>
#include <utility>

#include "EscapedText.h"
#include "bridge/vlHostMethod.h"
#include "services/vlStudioLinks.h"
#include "eng/HostCalls.h"
#include "eng/Log.h"

namespace host {

namespace {

// Connects the game's host calls to the parts a host supplies: score board, analytics, page opener
// and social networks. registerWith() stores one closure per method, and each unpacks its
// arguments by position and passes them to its part. The closures hold a pointer to the
// HostServices object, so it must stay alive while they are registered; its destructor clears the
// registry. Apart from the login query, the closures answer a fixed false, and frame() separately
// gives the opener and the networks their turn.
const std::string& text(const std::vector<eng::HostArg>& args, size_t i) {
    return std::get<std::string>(args[i]);
}

}  // namespace

HostServices::HostServices(ScoreBoard& board, Analytics& analytics, PageOpener& opener, SocialShare& social,
                           std::string player, bool showScreens, ServerBoard* server)
    : board_(board),
      analytics_(analytics),
      opener_(opener),
      social_(social),
      player_(std::move(player)),
      showScreens_(showScreens),
      feed_(board, server) {}

HostServices::~HostServices() { eng::HostCalls::instance().clear(); }

void HostServices::registerWith(eng::HostCalls& calls) {
    using Args = const std::vector<eng::HostArg>&;
    // Holds `calls` by reference, which is fine because this helper is used only inside
    // registerWith(); the bodies it registers live on and must not capture it.
    auto service = [&calls](const vlHostMethod& m, std::function<bool(Args)> body) {
        calls.registerMethod(m.hostClass, m.method, m.descriptor, body);
    };
    namespace method = vlHostMethods;

    // Leaderboard.
    service(method::authenticateLocalUser, [this](Args) {
        board_.open();  // the player is the account's: signing in is opening the board
        return false;
    });
    // The game sends the board and the score; the player's name and the time, in whole seconds,
    // are added here.
    service(method::reportScore, [this](Args a) {
        board_.report(text(a, 0), player_, std::get<int32_t>(a[1]),
                      static_cast<long long>(std::time(nullptr)));
        return false;
    });
    service(method::showLeaderBord, [this](Args a) {
        showLeaderBord(text(a, 0));
        return false;
    });

    // Analytics: every call is one line.
    for (const vlHostMethod& m : {method::didFinishLaunching, method::didBecomeActive, method::logEvent,
                                  method::logEventWithValue, method::logViewShowed}) {
        // The name is captured by itself because `m` refers to an element of the loop's temporary
        // list, which is gone when the call arrives.
        service(m, [this, name = m.method](Args a) {
            analytics_.record(name, a);
            return false;
        });
    }

    // Web pages.
    service(method::showMoreGames, [this](Args) {
        opener_.open(vlStudioLinks::moreGames);
        return false;
    });
    service(method::openURL, [this](Args a) {
        opener_.open(text(a, 0));
        return false;
    });

    // Sharing: FB's post has a caption besides the message.
    const std::pair<Network, vlSocialMethods> networks[] = {
        {Network::FB, method::FB}, {Network::TW, method::TW}, {Network::VK, method::VK}};
    for (const auto& network : networks) {
        const Network n = network.first;  // a lambda cannot capture a structured binding everywhere
        const vlSocialMethods& m = network.second;
        service(m.login, [this, n](Args) {
            social_.login(n);
            return false;
        });
        service(m.logout, [this, n](Args) {
            social_.logout(n);
            return false;
        });
        service(m.isLogin, [this, n](Args) { return social_.isLogin(n); });
        service(m.post, [this, n](Args a) {
            // The caption is optional: with one argument the size check keeps a[1] from being read
            // and an empty caption is passed.
            social_.post(n, text(a, 0), a.size() > 1 ? text(a, 1) : std::string());
            return false;
        });
    }
}

void HostServices::showLeaderBord(const std::string& board) {
    // With screens the feed takes over and nothing is logged; otherwise the entries come from the
    // local board alone, even when a server was given.
    if (showScreens_) {
        feed_.show(board);
        return;
    }
    const std::vector<LeaderboardEntry> best = board_.top(board, kShownEntries);
    eng::log("leaderboard %s: %zu %s", escapeText(board).c_str(), best.size(),
             best.size() == 1 ? "entry" : "entries");
    for (const LeaderboardEntry& e : best) {
        // The player's name is escaped like the board's, so a line break in it cannot split the
        // log line.
        eng::log("  %2d. %s %d %s", e.rank, escapeText(e.player).c_str(), e.score,
                 ScoreBoard::dateText(e.time).c_str());
    }
}

void HostServices::frame() {
    opener_.frame();
    social_.frame();
}

}  // namespace host
