// HostServices.cpp — the host methods behind the bridge, and the per-frame delivery.
#include "HostServices.h"

#include <ctime>

#include "EscapedText.h"
#include "services/vlStudioLinks.h"
#include "eng/HostCalls.h"
#include "eng/Log.h"

namespace host {

namespace {

constexpr const char* kGaming = "com/hovnik/vlNDKGamingConnector";
constexpr const char* kMarcketing = "com/hovnik/vlNDKMarcketingConnector";
constexpr const char* kSocial = "com/hovnik/vlNDKSocialConnector";
constexpr const char* kText = "(Ljava/lang/String;)V";
constexpr const char* kTwoTexts = "(Ljava/lang/String;Ljava/lang/String;)V";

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
    auto service = [&calls](const char* cls, const char* method, const char* descriptor,
                            std::function<bool(Args)> body) {
        calls.registerMethod(cls, method, descriptor, body);
    };

    // Leaderboard.
    service(kGaming, "authenticateLocalUser", "()V", [this](Args) {
        board_.open();  // the player is the account's: signing in is opening the board
        return false;
    });
    service(kGaming, "reportScore", "(Ljava/lang/String;I)V", [this](Args a) {
        board_.report(text(a, 0), player_, std::get<int32_t>(a[1]),
                      static_cast<long long>(std::time(nullptr)));
        return false;
    });
    service(kGaming, "showLeaderBord", kText, [this](Args a) {
        showLeaderBord(text(a, 0));
        return false;
    });

    // Analytics: every call is one line.
    for (const char* method : {"didFinishLaunching", "didBecomeActive"}) {
        service(kMarcketing, method, "()V", [this, method](Args a) {
            analytics_.record(method, a);
            return false;
        });
    }
    for (const char* descriptor : {kTwoTexts, "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;I)V"}) {
        service(kMarcketing, "logEvent", descriptor, [this](Args a) {
            analytics_.record("logEvent", a);
            return false;
        });
    }
    service(kMarcketing, "logViewShowed", kText, [this](Args a) {
        analytics_.record("logViewShowed", a);
        return false;
    });

    // Web pages.
    service(kMarcketing, "showMoreGames", "()V", [this](Args) {
        opener_.open(vlStudioLinks::moreGames);
        return false;
    });
    service(kMarcketing, "openURL", kText, [this](Args a) {
        opener_.open(text(a, 0));
        return false;
    });

    // Sharing.
    for (Network n : {Network::FB, Network::TW, Network::VK}) {
        const std::string net = SocialShare::name(n);
        service(kSocial, ("login" + net).c_str(), "()V", [this, n](Args) {
            social_.login(n);
            return false;
        });
        service(kSocial, ("logout" + net).c_str(), "()V", [this, n](Args) {
            social_.logout(n);
            return false;
        });
        service(kSocial, ("isLogin" + net).c_str(), "()Z", [this, n](Args) { return social_.isLogin(n); });
    }
    service(kSocial, "postFB", kTwoTexts, [this](Args a) {
        social_.post(Network::FB, text(a, 0), text(a, 1));
        return false;
    });
    for (Network n : {Network::TW, Network::VK}) {
        service(kSocial, (std::string("post") + SocialShare::name(n)).c_str(), kText, [this, n](Args a) {
            social_.post(n, text(a, 0));
            return false;
        });
    }
}

void HostServices::showLeaderBord(const std::string& board) {
    if (showScreens_) {
        feed_.show(board);
        return;
    }
    const std::vector<LeaderboardEntry> best = board_.top(board, kShownEntries);
    eng::log("leaderboard %s: %zu %s", escapeText(board).c_str(), best.size(),
             best.size() == 1 ? "entry" : "entries");
    for (const LeaderboardEntry& e : best) {
        eng::log("  %2d. %s %d %s", e.rank, escapeText(e.player).c_str(), e.score,
                 ScoreBoard::dateText(e.time).c_str());
    }
}

void HostServices::frame() {
    opener_.frame();
    social_.frame();
}

}  // namespace host
