// vlMarcketing.cpp — analytics calls.
#include "bridge/vlMarcketing.h"

#include "bridge/vlHostCall.h"

// Turns each analytics event into a single host call, described by a row of vlHostMethods, and
// hands back whether the host was reached. The object holds no data, so calls depend on no earlier
// one here.
vlMarcketing* vlMarcketing::instance() {
    static vlMarcketing marcketing;
    return &marcketing;
}

bool vlMarcketing::didFinishLaunching() { return vlHostCall::send(vlHostMethods::didFinishLaunching); }

bool vlMarcketing::didBecomeActive() { return vlHostCall::send(vlHostMethods::didBecomeActive); }

bool vlMarcketing::logEvent(const std::string& category, const std::string& action) {
    return vlHostCall::send(vlHostMethods::logEvent, {category, action});
}

bool vlMarcketing::logEvent(const std::string& category, const std::string& action, const std::string& label,
                            int value) {
    // Both overloads call a host method named logEvent; only the descriptor tells them apart, so
    // these four arguments must keep its order: three texts, then the integer.
    return vlHostCall::send(vlHostMethods::logEventWithValue, {category, action, label, int32_t{value}});
}

bool vlMarcketing::logViewShowed(const std::string& view) {
    return vlHostCall::send(vlHostMethods::logViewShowed, {view});
}

bool vlMarcketing::showMoreGames() { return vlHostCall::send(vlHostMethods::showMoreGames); }
