// vlHostMethod.h — the one table of the host methods the game calls: each method's host
// class, name and descriptor.
//
// The connectors call through these rows, the hosts register their services under them and
// the tests' recording host offers them, so a class name or a descriptor is written once.
// The names are the phone's native-method spelling ("com/hovnik/vlNDKGamingConnector",
// "(Ljava/lang/String;I)V"), as a phone's host finds them. "V" methods return nothing, "Z"
// methods (the login queries) a boolean. Header-only: it is data. Depends on nothing.
#pragma once

#include <array>
#include <string_view>

/// One static method of a host class.
struct vlHostMethod {
    const char* hostClass;
    const char* method;
    const char* descriptor;

    /// Whether it answers a boolean (its descriptor ends in "Z").
    constexpr bool isQuery() const { return std::string_view(descriptor).ends_with('Z'); }
};

/// The four requests of one social network.
struct vlSocialMethods {
    vlHostMethod login, logout, post, isLogin;
};

namespace vlHostMethods {

inline constexpr const char* gamingClass = "com/hovnik/vlNDKGamingConnector";
inline constexpr const char* marcketingClass = "com/hovnik/vlNDKMarcketingConnector";
inline constexpr const char* socialClass = "com/hovnik/vlNDKSocialConnector";

inline constexpr const char* noArguments = "()V";
inline constexpr const char* oneText = "(Ljava/lang/String;)V";
inline constexpr const char* twoTexts = "(Ljava/lang/String;Ljava/lang/String;)V";
inline constexpr const char* query = "()Z";

// The leaderboard.
inline constexpr vlHostMethod authenticateLocalUser{gamingClass, "authenticateLocalUser", noArguments};
inline constexpr vlHostMethod reportScore{gamingClass, "reportScore", "(Ljava/lang/String;I)V"};
inline constexpr vlHostMethod showLeaderBord{gamingClass, "showLeaderBord", oneText};

// Analytics, more games and web pages.
inline constexpr vlHostMethod didFinishLaunching{marcketingClass, "didFinishLaunching", noArguments};
inline constexpr vlHostMethod didBecomeActive{marcketingClass, "didBecomeActive", noArguments};
inline constexpr vlHostMethod logEvent{marcketingClass, "logEvent", twoTexts};
inline constexpr vlHostMethod logEventWithValue{marcketingClass, "logEvent",
                                                "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;I)V"};
inline constexpr vlHostMethod logViewShowed{marcketingClass, "logViewShowed", oneText};
inline constexpr vlHostMethod showMoreGames{marcketingClass, "showMoreGames", noArguments};
inline constexpr vlHostMethod openURL{marcketingClass, "openURL", oneText};

// The social networks: FB posts a caption besides the message.
inline constexpr vlSocialMethods FB{{socialClass, "loginFB", noArguments},
                                    {socialClass, "logoutFB", noArguments},
                                    {socialClass, "postFB", twoTexts},
                                    {socialClass, "isLoginFB", query}};
inline constexpr vlSocialMethods TW{{socialClass, "loginTW", noArguments},
                                    {socialClass, "logoutTW", noArguments},
                                    {socialClass, "postTW", oneText},
                                    {socialClass, "isLoginTW", query}};
inline constexpr vlSocialMethods VK{{socialClass, "loginVK", noArguments},
                                    {socialClass, "logoutVK", noArguments},
                                    {socialClass, "postVK", oneText},
                                    {socialClass, "isLoginVK", query}};

/// Every method of the three host classes.
inline constexpr std::array<vlHostMethod, 22> all = {
    authenticateLocalUser,
    reportScore,
    showLeaderBord,
    didFinishLaunching,
    didBecomeActive,
    logEvent,
    logEventWithValue,
    logViewShowed,
    showMoreGames,
    openURL,
    FB.login,
    TW.login,
    VK.login,
    FB.logout,
    TW.logout,
    VK.logout,
    FB.post,
    TW.post,
    VK.post,
    FB.isLogin,
    TW.isLogin,
    VK.isLogin,
};

}  // namespace vlHostMethods
