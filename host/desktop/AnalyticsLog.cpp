// AnalyticsLog.cpp — appending escaped, tab-separated lines.
#include "AnalyticsLog.h"

#include <cerrno>
#include <cstring>

#include "eng/Log.h"
#include "eng/RegularFile.h"

namespace host {

// Appends one line per call to a file that is opened by the first record and closed with the
// object. Each record passes through ensureOpen(), where a failed open is final: later calls
// return false without another try or log line.
AnalyticsLog::AnalyticsLog(std::string path) : path_(std::move(path)) {}

AnalyticsLog::~AnalyticsLog() {
    if (file_) std::fclose(file_);
}

bool AnalyticsLog::ensureOpen() {
    if (file_) return true;
    if (failed_) return false;
    // Not a FIFO or a device: one would hang the game before its first frame.
    std::string why;
    file_ = eng::openRegularFile(path_, eng::FileUse::Append, &why, 0600);
    if (!file_) {
        eng::logError("analytics: cannot write %s: %s", path_.c_str(), why.c_str());
        failed_ = true;
        return false;
    }
    return true;
}

bool AnalyticsLog::record(const std::string& method, const std::vector<eng::HostArg>& args) {
    if (!ensureOpen()) return false;
    const std::string line = Analytics::line(method, args) + '\n';
    const bool written = std::fputs(line.c_str(), file_) >= 0 && std::fflush(file_) == 0;
    if (!written) eng::logError("analytics: cannot write %s: %s", path_.c_str(), std::strerror(errno));
    return written;
}

}  // namespace host
