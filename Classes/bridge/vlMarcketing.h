// vlMarcketing.h — the game's side of the host's analytics service, of "more games" and of
// opening web pages (openURL.h).
//
// Stateless; every operation is one call of a static method of the host class
// "com/hovnik/vlNDKMarcketingConnector" and answers only whether it reached the host.
// Depends on vlHostCall.h.
#pragma once

#include <string>

/// The analytics connector.
class vlMarcketing {
public:
    /// The one connector.
    static vlMarcketing* instance();

    /// Launch finished ("didFinishLaunching", "()V").
    bool didFinishLaunching();
    /// Back in the foreground ("didBecomeActive", "()V").
    bool didBecomeActive();
    /// An event with a category and an action ("logEvent", two strings).
    bool logEvent(const std::string& category, const std::string& action);
    /// An event with a label and a value as well ("logEvent", three strings and an int).
    bool logEvent(const std::string& category, const std::string& action, const std::string& label,
                  int value);
    /// A screen was shown ("logViewShowed", one string).
    bool logViewShowed(const std::string& view);
    /// The studio's other games ("showMoreGames", "()V").
    bool showMoreGames();

    /// The host class the calls go to.
    static const char* const hostClass;
};
