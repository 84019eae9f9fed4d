// AnalyticsLog.h — the desktop's analytics: one line per call in a local file.
//
// Each line is the time (ISO 8601, UTC), the method and its arguments, separated by tabs,
// every text escaped (EscapedText.h) so that a line is always one record; each line is
// flushed when written. The file is created on the first record, readable by its owner
// only. Nothing leaves the machine. Depends on EscapedText.h, eng/HostCalls.h, eng/Log.h.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "eng/HostCalls.h"

namespace host {

/// The analytics file.
class AnalyticsLog {
public:
    explicit AnalyticsLog(std::string path);
    ~AnalyticsLog();
    AnalyticsLog(const AnalyticsLog&) = delete;
    AnalyticsLog& operator=(const AnalyticsLog&) = delete;

    /// Appends the line of one call. False (logged once) when the file cannot be written.
    bool record(const std::string& method, const std::vector<eng::HostArg>& args);
    const std::string& path() const { return path_; }

private:
    bool ensureOpen();

    std::string path_;
    std::FILE* file_ = nullptr;
    bool failed_ = false;
};

}  // namespace host
