// RunLog.h — the log file of a run of the desktop program.
//
// Unless --log names a file, every run writes its whole log to searchlight.log in the save
// folder (made if need be), and the run before it is kept as searchlight.log.1; the terminal
// shows only warnings and errors (--verbose: everything). Depends on eng/Log.h.
#pragma once

#include <string>

namespace host {

/// The log file's name in the save folder, and the previous run's.
inline constexpr const char* kRunLogFile = "searchlight.log";
inline constexpr const char* kPreviousRunLogFile = "searchlight.log.1";

/// Starts the run's log file in `folder`: the last run's moves to searchlight.log.1, and a
/// fresh searchlight.log takes every line from now on. False (said on the terminal) when the
/// file cannot be made; the run goes on without it.
bool startRunLog(const std::string& folder);

}  // namespace host
