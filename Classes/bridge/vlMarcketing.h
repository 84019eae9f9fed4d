// vlMarcketing.h — the game's side of the host's analytics service, of "more games" and of
// opening web pages (openURL.h).
//
// Stateless; every operation is one call of a static method of the analytics host class
// (vlHostMethod.h) and answers only whether it reached the host.
// Depends on vlHostCall.h.
#pragma once

#include <string>

/// The analytics connector.
class vlMarcketing {
public:
    /// The one connector.
    static vlMarcketing* instance();

    /// Launch finished (vlHostMethods::didFinishLaunching).
    bool didFinishLaunching();
    /// Back in the foreground (vlHostMethods::didBecomeActive).
    bool didBecomeActive();
    /// An event with a category and an action (vlHostMethods::logEvent).
    bool logEvent(const std::string& category, const std::string& action);
    /// An event with a label and a value as well (vlHostMethods::logEventWithValue).
    bool logEvent(const std::string& category, const std::string& action, const std::string& label,
                  int value);
    /// A screen was shown (vlHostMethods::logViewShowed).
    bool logViewShowed(const std::string& view);
    /// The studio's other games (vlHostMethods::showMoreGames).
    bool showMoreGames();
};
