// vlSocialCallbacks.cpp — the exported answers: log the name, hand over to the delegate.
#include "bridge/vlSocialCallbacks.h"

#include "bridge/vlSocial.h"
#include "bridge/vlSocialDelegate.h"
#include "eng/Log.h"

namespace {
// The full exported name goes to the log (the function's own name, so it cannot drift).
void deliver(const char* exportedName, void (vlSocialDelegate::*operation)()) {
    // Logged before the hand-over, so an answer leaves a trace even when no delegate is set to
    // receive it.
    eng::log("%s", exportedName);
    // The delegate's operation runs to its end before the exported function returns to the host.
    vlSocial::instance()->callDelegate(operation);
}
}  // namespace

// The function's name is its contract with the host: C linkage keeps it unmangled, so a rename
// here breaks the lookup by name and also changes the logged text.
VL_SOCIAL_CALLBACK Java_com_hovnik_vlNDKSocialConnector_postFBComplited(void*, void*) {
    deliver(__func__, &vlSocialDelegate::postFBComplited);
}

// The operations share one pointer type, so naming the wrong one here would still compile; it has
// to match the name after the prefix.
VL_SOCIAL_CALLBACK Java_com_hovnik_vlNDKSocialConnector_postFBError(void*, void*) {
    deliver(__func__, &vlSocialDelegate::postFBError);
}

VL_SOCIAL_CALLBACK Java_com_hovnik_vlNDKSocialConnector_loginFBComplited(void*, void*) {
    deliver(__func__, &vlSocialDelegate::loginFBComplited);
}

VL_SOCIAL_CALLBACK Java_com_hovnik_vlNDKSocialConnector_loginFBError(void*, void*) {
    deliver(__func__, &vlSocialDelegate::loginFBError);
}

// A logout has a completion answer but no error answer, unlike login and post; the same holds for
// TW and VK.
VL_SOCIAL_CALLBACK Java_com_hovnik_vlNDKSocialConnector_logoutFBComplited(void*, void*) {
    deliver(__func__, &vlSocialDelegate::logoutFBComplited);
}

VL_SOCIAL_CALLBACK Java_com_hovnik_vlNDKSocialConnector_postTWComplited(void*, void*) {
    deliver(__func__, &vlSocialDelegate::postTWComplited);
}

VL_SOCIAL_CALLBACK Java_com_hovnik_vlNDKSocialConnector_postTWError(void*, void*) {
    deliver(__func__, &vlSocialDelegate::postTWError);
}

VL_SOCIAL_CALLBACK Java_com_hovnik_vlNDKSocialConnector_loginTWComplited(void*, void*) {
    deliver(__func__, &vlSocialDelegate::loginTWComplited);
}

VL_SOCIAL_CALLBACK Java_com_hovnik_vlNDKSocialConnector_loginTWError(void*, void*) {
    deliver(__func__, &vlSocialDelegate::loginTWError);
}

VL_SOCIAL_CALLBACK Java_com_hovnik_vlNDKSocialConnector_logoutTWComplited(void*, void*) {
    deliver(__func__, &vlSocialDelegate::logoutTWComplited);
}

VL_SOCIAL_CALLBACK Java_com_hovnik_vlNDKSocialConnector_postVKComplited(void*, void*) {
    deliver(__func__, &vlSocialDelegate::postVKComplited);
}

VL_SOCIAL_CALLBACK Java_com_hovnik_vlNDKSocialConnector_postVKError(void*, void*) {
    deliver(__func__, &vlSocialDelegate::postVKError);
}

VL_SOCIAL_CALLBACK Java_com_hovnik_vlNDKSocialConnector_loginVKComplited(void*, void*) {
    deliver(__func__, &vlSocialDelegate::loginVKComplited);
}

VL_SOCIAL_CALLBACK Java_com_hovnik_vlNDKSocialConnector_loginVKError(void*, void*) {
    deliver(__func__, &vlSocialDelegate::loginVKError);
}

VL_SOCIAL_CALLBACK Java_com_hovnik_vlNDKSocialConnector_logoutVKComplited(void*, void*) {
    deliver(__func__, &vlSocialDelegate::logoutVKComplited);
}

// Unlike the answers above, this one and hideLoading name no network, so the delegate cannot tell
// from the call which request it concerns.
VL_SOCIAL_CALLBACK Java_com_hovnik_vlNDKSocialConnector_showLoading(void*, void*) {
    deliver(__func__, &vlSocialDelegate::showLoading);
}

VL_SOCIAL_CALLBACK Java_com_hovnik_vlNDKSocialConnector_hideLoading(void*, void*) {
    deliver(__func__, &vlSocialDelegate::hideLoading);
}

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid between calls.
const std::vector<vlSocialCallback>& vlSocialCallbackTable() {
    // Each row is made from the function's own name, so a row cannot name another function.
#define VL_ROW(operation) \
    { #operation, &Java_com_hovnik_vlNDKSocialConnector_##operation }
    // VL_ROW(postFBError) becomes the text "postFBError" beside the address of the function with
    // that ending, and name() puts the prefix back in front. The 17 rows are five answers for each
    // of three networks plus the two loading calls. A new callback needs its own row: leaving it
    // out still compiles, but a host working from this table would not find it.
    static const std::vector<vlSocialCallback> table = {
        VL_ROW(postFBComplited),   VL_ROW(postFBError),       VL_ROW(loginFBComplited),
        VL_ROW(loginFBError),      VL_ROW(logoutFBComplited), VL_ROW(postTWComplited),
        VL_ROW(postTWError),       VL_ROW(loginTWComplited),  VL_ROW(loginTWError),
        VL_ROW(logoutTWComplited), VL_ROW(postVKComplited),   VL_ROW(postVKError),
        VL_ROW(loginVKComplited),  VL_ROW(loginVKError),      VL_ROW(logoutVKComplited),
        VL_ROW(showLoading),       VL_ROW(hideLoading),
    };
#undef VL_ROW
    return table;
}
