// vlSocial.h — the game's side of the host's social networks (FB, TW, VK): login, logout,
// posting and the login queries.
//
// Every request is one call of a static method of the social host class
// (vlHostMethod.h). Requests answer only whether they reached the host;
// their outcome comes back later through the exported callbacks to `delegate`. The three
// queries are answered at once (false when the host has no such method). One delegate at a
// time: a screen sets itself right before a request and clears the registration before it
// is destroyed. Depends on vlHostCall.h, vlSocialDelegate.h.
#pragma once

#include <string>

class vlSocialDelegate;

/// The social-network connector.
class vlSocial {
public:
    /// The one connector, made on first use.
    static vlSocial* instance();

    bool loginFB();
    bool loginTW();
    bool loginVK();
    bool logoutFB();
    bool logoutTW();
    bool logoutVK();
    /// Posts `message` with `caption` on FB.
    bool postFB(const std::string& message, const std::string& caption);
    bool postTW(const std::string& message);
    bool postVK(const std::string& message);
    /// Whether the player is logged in; false when the host cannot say.
    bool isLoginFB();
    bool isLoginTW();
    bool isLoginVK();

    /// Clears the registration when it is `d` (a screen that goes away calls this).
    void resignDelegate(vlSocialDelegate* d);
    /// Runs `operation` on the delegate, if one is set (the exported callbacks do this).
    void callDelegate(void (vlSocialDelegate::*operation)());

    /// The receiver of the callbacks; not owned, null when none.
    vlSocialDelegate* delegate = nullptr;
};
