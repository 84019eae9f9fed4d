// vlSocialCallbacks.h — the functions the host calls with the social networks' answers.
//
// The host finds them by name in the running program, as a phone's native-method interface
// does: plain C names, default visibility, and the two standard parameters (the host's
// environment and the calling class), which the game does not use. Each logs its own name
// and calls the operation of the same name on vlSocial's delegate, if one is set, at once:
// the host must call them on the frame thread. vlSocialCallbackTable() lists them for a host
// that cannot look a function up by its name (a web page). Depends on vlSocial.h,
// vlSocialDelegate.h.
#pragma once

#include <string>
#include <vector>

#define VL_SOCIAL_CALLBACK extern "C" __attribute__((visibility("default"))) void

VL_SOCIAL_CALLBACK Java_com_hovnik_vlNDKSocialConnector_postFBComplited(void* env, void* caller);
VL_SOCIAL_CALLBACK Java_com_hovnik_vlNDKSocialConnector_postFBError(void* env, void* caller);
VL_SOCIAL_CALLBACK Java_com_hovnik_vlNDKSocialConnector_loginFBComplited(void* env, void* caller);
VL_SOCIAL_CALLBACK Java_com_hovnik_vlNDKSocialConnector_loginFBError(void* env, void* caller);
VL_SOCIAL_CALLBACK Java_com_hovnik_vlNDKSocialConnector_logoutFBComplited(void* env, void* caller);
VL_SOCIAL_CALLBACK Java_com_hovnik_vlNDKSocialConnector_postTWComplited(void* env, void* caller);
VL_SOCIAL_CALLBACK Java_com_hovnik_vlNDKSocialConnector_postTWError(void* env, void* caller);
VL_SOCIAL_CALLBACK Java_com_hovnik_vlNDKSocialConnector_loginTWComplited(void* env, void* caller);
VL_SOCIAL_CALLBACK Java_com_hovnik_vlNDKSocialConnector_loginTWError(void* env, void* caller);
VL_SOCIAL_CALLBACK Java_com_hovnik_vlNDKSocialConnector_logoutTWComplited(void* env, void* caller);
VL_SOCIAL_CALLBACK Java_com_hovnik_vlNDKSocialConnector_postVKComplited(void* env, void* caller);
VL_SOCIAL_CALLBACK Java_com_hovnik_vlNDKSocialConnector_postVKError(void* env, void* caller);
VL_SOCIAL_CALLBACK Java_com_hovnik_vlNDKSocialConnector_loginVKComplited(void* env, void* caller);
VL_SOCIAL_CALLBACK Java_com_hovnik_vlNDKSocialConnector_loginVKError(void* env, void* caller);
VL_SOCIAL_CALLBACK Java_com_hovnik_vlNDKSocialConnector_logoutVKComplited(void* env, void* caller);
VL_SOCIAL_CALLBACK Java_com_hovnik_vlNDKSocialConnector_showLoading(void* env, void* caller);
VL_SOCIAL_CALLBACK Java_com_hovnik_vlNDKSocialConnector_hideLoading(void* env, void* caller);

/// What every exported callback's name starts with.
inline constexpr const char* vlSocialCallbackPrefix = "Java_com_hovnik_vlNDKSocialConnector_";

/// One exported callback.
struct vlSocialCallback {
    /// The delegate operation it calls, which is its name after the prefix.
    const char* operation;
    void (*function)(void* env, void* caller);

    /// Its full exported name.
    std::string name() const { return std::string(vlSocialCallbackPrefix) + operation; }
};

/// Every exported callback, in the delegate's slot order.
const std::vector<vlSocialCallback>& vlSocialCallbackTable();
