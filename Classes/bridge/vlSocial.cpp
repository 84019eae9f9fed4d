// vlSocial.cpp — social-network requests and queries.
#include "bridge/vlSocial.h"

#include "bridge/vlHostCall.h"
#include "bridge/vlSocialDelegate.h"

// Sends login, logout and post requests to the host and passes its later answers to the one
// registered delegate. Requests go through send, which reports delivery only; login queries go
// through ask, which returns the answer itself.
const char* const vlSocial::hostClass = "com/hovnik/vlNDKSocialConnector";

namespace {
// Descriptor of a host method that takes one string and returns nothing.
constexpr const char* kText = "(Ljava/lang/String;)V";
}  // namespace

vlSocial* vlSocial::instance() {
    static vlSocial social;
    return &social;
}

bool vlSocial::loginFB() { return vlHostCall::send(hostClass, "loginFB", "()V"); }
bool vlSocial::loginTW() { return vlHostCall::send(hostClass, "loginTW", "()V"); }
bool vlSocial::loginVK() { return vlHostCall::send(hostClass, "loginVK", "()V"); }
bool vlSocial::logoutFB() { return vlHostCall::send(hostClass, "logoutFB", "()V"); }
bool vlSocial::logoutTW() { return vlHostCall::send(hostClass, "logoutTW", "()V"); }
bool vlSocial::logoutVK() { return vlHostCall::send(hostClass, "logoutVK", "()V"); }

bool vlSocial::postFB(const std::string& message, const std::string& caption) {
    return vlHostCall::send(hostClass, "postFB", "(Ljava/lang/String;Ljava/lang/String;)V",
                            {message, caption});
}
bool vlSocial::postTW(const std::string& message) {
    return vlHostCall::send(hostClass, "postTW", kText, {message});
}
bool vlSocial::postVK(const std::string& message) {
    return vlHostCall::send(hostClass, "postVK", kText, {message});
}

// Z is a boolean result. False can mean either not logged in or not reached.
bool vlSocial::isLoginFB() { return vlHostCall::ask(hostClass, "isLoginFB", "()Z"); }
bool vlSocial::isLoginTW() { return vlHostCall::ask(hostClass, "isLoginTW", "()Z"); }
bool vlSocial::isLoginVK() { return vlHostCall::ask(hostClass, "isLoginVK", "()Z"); }

void vlSocial::resignDelegate(vlSocialDelegate* d) {
    // The comparison matters when a new screen has registered before the old one resigns: the old
    // one must not clear its successor.
    if (delegate == d) delegate = nullptr;
}

void vlSocial::callDelegate(void (vlSocialDelegate::*operation)()) {
    // Without a delegate the answer is dropped, not kept for a later one.
    if (delegate) (delegate->*operation)();
}
