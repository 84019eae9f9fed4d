// RunVerifier.h — decides on one run: its file read and checked by the game's own replay
// reader, its content and length and starting progress compared with what the server
// trusts, then played by the game's own program (--headless --replay --report) in a child
// process under a CPU budget, a memory limit and a timeout. The battles and the progress
// after it are what that replay's report says, never anything the client sent.
// Depends on the desktop host's ReplayFile.h, ChildProcess.h, Storage.h (the verdict).
#pragma once

#include <string>

#include "ChildProcess.h"
#include "ReplayFile.h"  // the size a replay may have
#include "Storage.h"

namespace server {

struct VerifierConfig {
    std::string gameProgram;    ///< the game's program, run for each replay
    std::string contentDir;     ///< the content it plays with
    std::string contentDigest;  ///< that content's digest: a replay must carry the same
    std::string workDir;        ///< where each verification's replay and report are written
    ChildLimits limits;
    size_t maxReplayBytes = host::Replay::kMaxFileBytes;
};

/// Verifies `replayText` as a run of a player whose progress is `progress`.
Verdict verifyRun(const std::string& runId, const std::string& replayText, const Progress& progress,
                  const VerifierConfig& config);

/// The reason given for a replay that the game's program refused, from its error output.
std::string refusalReason(const std::string& errorOutput);

}  // namespace server
