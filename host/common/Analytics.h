// Analytics.h — what a host's analytics does: one record per call the game makes.
//
// A record is the time (ISO 8601, UTC), the method and its arguments, separated by tabs,
// every text escaped (EscapedText.h) so that a record is always one line. The desktop
// appends them to a file (host/desktop/AnalyticsLog), the web build keeps them in the
// browser's storage (host/web/StoredAnalytics); nothing leaves the machine.
// Depends on EscapedText.h, eng/HostCalls.h.
#pragma once

#include <string>
#include <vector>

#include "eng/HostCalls.h"

namespace host {

/// Records the game's analytics calls.
class Analytics {
public:
    virtual ~Analytics() = default;
    /// Keeps the record of one call. False (logged once) when it cannot be kept.
    virtual bool record(const std::string& method, const std::vector<eng::HostArg>& args) = 0;

    /// The record of one call made now, without a line end.
    static std::string line(const std::string& method, const std::vector<eng::HostArg>& args);
};

}  // namespace host
