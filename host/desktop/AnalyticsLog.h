// AnalyticsLog.h — the desktop's analytics: one line per call in a local file.
//
// Each line is the record of one call (Analytics.h), flushed when written. The file is
// created on the first record, readable by its owner only. Nothing leaves the machine.
// Depends on Analytics.h, eng/Log.h.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "Analytics.h"

namespace host {

/// The analytics file.
class AnalyticsLog : public Analytics {
public:
    explicit AnalyticsLog(std::string path);
    ~AnalyticsLog() override;
    AnalyticsLog(const AnalyticsLog&) = delete;
    AnalyticsLog& operator=(const AnalyticsLog&) = delete;

    /// Appends the line of one call. False (logged once) when the file cannot be written.
    bool record(const std::string& method, const std::vector<eng::HostArg>& args) override;
    const std::string& path() const { return path_; }

private:
    bool ensureOpen();

    std::string path_;
    std::FILE* file_ = nullptr;
    bool failed_ = false;
};

}  // namespace host
