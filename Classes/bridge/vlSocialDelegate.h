// vlSocialDelegate.h — what a screen hears back from the social networks (FB, TW, VK).
//
// The host answers login, logout and post requests later, through the exported callbacks
// (vlSocialCallbacks.h), which call the matching operation on vlSocial's delegate. Every
// operation does nothing here, so a screen overrides only what it waits for.
#pragma once

/// The receiver of the social networks' answers.
class vlSocialDelegate {
public:
    virtual ~vlSocialDelegate() = default;

    virtual void postFBComplited();
    virtual void postFBError();
    virtual void loginFBComplited();
    virtual void loginFBError();
    virtual void logoutFBComplited();
    virtual void postTWComplited();
    virtual void postTWError();
    virtual void loginTWComplited();
    virtual void loginTWError();
    virtual void logoutTWComplited();
    virtual void postVKComplited();
    virtual void postVKError();
    virtual void loginVKComplited();
    virtual void loginVKError();
    virtual void logoutVKComplited();
    /// The host is busy with a request.
    virtual void showLoading();
    /// The host is done with it.
    virtual void hideLoading();
};
