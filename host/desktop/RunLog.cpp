// RunLog.cpp — the run's log file, with the one before it kept.
#include "RunLog.h"

#include <filesystem>
#include <system_error>

#include "eng/Log.h"

namespace host {

bool startRunLog(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(folder, ec);
    const fs::path log = fs::path(folder) / kRunLogFile;
    // Only a file of ours is moved aside: whatever else has the name is refused by setLogFile.
    if (fs::is_regular_file(fs::symlink_status(log, ec)))
        fs::rename(log, fs::path(folder) / kPreviousRunLogFile, ec);
    return eng::setLogFile(log.string());
}

}  // namespace host
