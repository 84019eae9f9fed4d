// vlMarcketing.cpp — analytics calls.
#include "bridge/vlMarcketing.h"

#include "bridge/vlHostCall.h"

// Forwards launch, event and screen reports to one static host class through vlHostCall::send. No
// state is kept between calls, so nothing is queued or repeated when a call does not reach the
// host.
const char* const vlMarcketing::hostClass = "com/hovnik/vlNDKMarcketingConnector";

vlMarcketing* vlMarcketing::instance() {
    // Made on the first call and kept until the program ends; callers must not delete it.
    static vlMarcketing marcketing;
    return &marcketing;
}

bool vlMarcketing::didFinishLaunching() { return vlHostCall::send(hostClass, "didFinishLaunching", "()V"); }

bool vlMarcketing::didBecomeActive() { return vlHostCall::send(hostClass, "didBecomeActive", "()V"); }

bool vlMarcketing::logEvent(const std::string& category, const std::string& action) {
    // Both logEvent overloads use the same host method name; only the descriptor tells the host
    // which one is meant.
    return vlHostCall::send(hostClass, "logEvent", "(Ljava/lang/String;Ljava/lang/String;)V",
                            {category, action});
}

bool vlMarcketing::logEvent(const std::string& category, const std::string& action, const std::string& label,
                            int value) {
    return vlHostCall::send(hostClass, "logEvent",
                            "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;I)V",
                            {category, action, label, int32_t{value}});
}

bool vlMarcketing::logViewShowed(const std::string& view) {
    return vlHostCall::send(hostClass, "logViewShowed", "(Ljava/lang/String;)V", {view});
}

bool vlMarcketing::showMoreGames() { return vlHostCall::send(hostClass, "showMoreGames", "()V"); }
