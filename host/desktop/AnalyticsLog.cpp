// AnalyticsLog.cpp — appending escaped, tab-separated lines.
#include "AnalyticsLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "eng/Log.h"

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
    const int fd = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) file_ = fdopen(fd, "a");
    if (!file_) {
        eng::log("analytics: cannot write %s: %s", path_.c_str(), std::strerror(errno));
        // Until fdopen succeeds the descriptor has no other owner; afterwards fclose closes it.
        if (fd >= 0) ::close(fd);
        failed_ = true;
        return false;
    }
    return true;
}

bool AnalyticsLog::record(const std::string& method, const std::vector<eng::HostArg>& args) {
    if (!ensureOpen()) return false;
    const std::string line = Analytics::line(method, args) + '\n';
    const bool written = std::fputs(line.c_str(), file_) >= 0 && std::fflush(file_) == 0;
    if (!written) eng::log("analytics: cannot write %s: %s", path_.c_str(), std::strerror(errno));
    return written;
}

}  // namespace host
