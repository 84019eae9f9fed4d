// WebServices.cpp — the web build's parts of the services, and the game's callbacks by name.
#include "WebServices.h"

#include <map>

#include "bridge/vlSocialCallbacks.h"

namespace host {

WebServices::WebServices(const std::string& saveDir, SocialShare::Clock clock)
    : leaderboard_(saveDir + "/" + kLeaderboardStore),
      analytics_(saveDir + "/" + kAnalyticsStore),
      social_(shareSheet_, std::move(clock), gameCallback),
      services_(leaderboard_, analytics_, opener_, social_, ScoreBoard::playerName(""), true) {}

SocialShare::Callback WebServices::gameCallback(const std::string& name) {
    // A page has no table of its own functions to look names up in; the names are the
    // functions' own, so the table cannot drift from them.
#define SL_GAME_CALLBACK(function) \
    { #function, &function }
    static const std::map<std::string, SocialShare::Callback> callbacks = {
        SL_GAME_CALLBACK(Java_com_hovnik_vlNDKSocialConnector_postFBComplited),
        SL_GAME_CALLBACK(Java_com_hovnik_vlNDKSocialConnector_postFBError),
        SL_GAME_CALLBACK(Java_com_hovnik_vlNDKSocialConnector_loginFBComplited),
        SL_GAME_CALLBACK(Java_com_hovnik_vlNDKSocialConnector_loginFBError),
        SL_GAME_CALLBACK(Java_com_hovnik_vlNDKSocialConnector_logoutFBComplited),
        SL_GAME_CALLBACK(Java_com_hovnik_vlNDKSocialConnector_postTWComplited),
        SL_GAME_CALLBACK(Java_com_hovnik_vlNDKSocialConnector_postTWError),
        SL_GAME_CALLBACK(Java_com_hovnik_vlNDKSocialConnector_loginTWComplited),
        SL_GAME_CALLBACK(Java_com_hovnik_vlNDKSocialConnector_loginTWError),
        SL_GAME_CALLBACK(Java_com_hovnik_vlNDKSocialConnector_logoutTWComplited),
        SL_GAME_CALLBACK(Java_com_hovnik_vlNDKSocialConnector_postVKComplited),
        SL_GAME_CALLBACK(Java_com_hovnik_vlNDKSocialConnector_postVKError),
        SL_GAME_CALLBACK(Java_com_hovnik_vlNDKSocialConnector_loginVKComplited),
        SL_GAME_CALLBACK(Java_com_hovnik_vlNDKSocialConnector_loginVKError),
        SL_GAME_CALLBACK(Java_com_hovnik_vlNDKSocialConnector_logoutVKComplited),
        SL_GAME_CALLBACK(Java_com_hovnik_vlNDKSocialConnector_showLoading),
        SL_GAME_CALLBACK(Java_com_hovnik_vlNDKSocialConnector_hideLoading),
    };
#undef SL_GAME_CALLBACK
    auto found = callbacks.find(name);
    return found != callbacks.end() ? found->second : nullptr;
}

}  // namespace host
