// WebServices.cpp — the web build's parts of the services, and the game's callbacks by name.
#include "WebServices.h"

#include "bridge/vlSocialCallbacks.h"

namespace host {

WebServices::WebServices(const std::string& saveDir, SocialShare::Clock clock, ServerBoard* server)
    : leaderboard_(saveDir + "/" + kLeaderboardStore),
      analytics_(saveDir + "/" + kAnalyticsStore),
      social_(shareSheet_, std::move(clock), gameCallback),
      services_(leaderboard_, analytics_, opener_, social_, ScoreBoard::playerName(""), true, server) {}

SocialShare::Callback WebServices::gameCallback(const std::string& name) {
    // A page has no table of its own functions to look names up in: the bridge's table is it.
    for (const vlSocialCallback& callback : vlSocialCallbackTable()) {
        if (callback.name() == name) return callback.function;
    }
    return nullptr;
}

}  // namespace host
