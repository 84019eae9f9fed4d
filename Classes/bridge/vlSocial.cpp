// vlSocial.cpp — social-network requests and queries.
#include "bridge/vlSocial.h"

#include "bridge/vlHostCall.h"
#include "bridge/vlSocialDelegate.h"

// Sends social requests to the host and later passes its answers to one registered delegate.
// Requests go out through send and login queries through ask, while callDelegate brings the
// answers back in.
vlSocial* vlSocial::instance() {
    static vlSocial social;
    return &social;
}

bool vlSocial::loginFB() { return vlHostCall::send(vlHostMethods::FB.login); }
bool vlSocial::loginTW() { return vlHostCall::send(vlHostMethods::TW.login); }
bool vlSocial::loginVK() { return vlHostCall::send(vlHostMethods::VK.login); }
bool vlSocial::logoutFB() { return vlHostCall::send(vlHostMethods::FB.logout); }
bool vlSocial::logoutTW() { return vlHostCall::send(vlHostMethods::TW.logout); }
bool vlSocial::logoutVK() { return vlHostCall::send(vlHostMethods::VK.logout); }

bool vlSocial::postFB(const std::string& message, const std::string& caption) {
    // Both arguments are texts, so the descriptor cannot reveal a swap: the message must come
    // first.
    return vlHostCall::send(vlHostMethods::FB.post, {message, caption});
}
bool vlSocial::postTW(const std::string& message) {
    return vlHostCall::send(vlHostMethods::TW.post, {message});
}
bool vlSocial::postVK(const std::string& message) {
    return vlHostCall::send(vlHostMethods::VK.post, {message});
}

bool vlSocial::isLoginFB() { return vlHostCall::ask(vlHostMethods::FB.isLogin); }
bool vlSocial::isLoginTW() { return vlHostCall::ask(vlHostMethods::TW.isLogin); }
bool vlSocial::isLoginVK() { return vlHostCall::ask(vlHostMethods::VK.isLogin); }

void vlSocial::resignDelegate(vlSocialDelegate* d) {
    // Only the current holder is cleared: if screen B has registered since, a late call from
    // screen A leaves B in place.
    if (delegate == d) delegate = nullptr;
}

void vlSocial::callDelegate(void (vlSocialDelegate::*operation)()) {
    // The member pointer calls virtually, so the screen's override runs; with no delegate the
    // answer is dropped.
    if (delegate) (delegate->*operation)();
}
