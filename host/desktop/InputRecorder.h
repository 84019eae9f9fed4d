// InputRecorder.h — records a run into a replay file while it plays.
//
// Installed as the frame driver's input observer, it writes every input the game receives
// with its frame number, and the host call-backs it is told of, after the header given at
// the start; finish() writes the closing line with the frames run. Each record reaches the
// file at once, so what was played before a crash is on disk (the file is then refused as
// cut, since a replay of a run that did not end cannot end the same way). Depends on
// ReplayFile.h, eng/InputEvent.h.
#pragma once

#include <string>

#include "ReplayFile.h"
#include "eng/InputEvent.h"

namespace host {

/// Writes a replay of the run.
class InputRecorder : public eng::InputObserver {
public:
    /// Starts the file at `path` with `header`; false (error() says why) when it cannot.
    bool start(const std::string& path, const ReplayHeader& header);
    void inputDelivered(unsigned long long frame, const eng::InputEvent& event) override;
    /// A host call-back `name` delivered before the game's frame `frame`.
    void callbackDelivered(unsigned long long frame, const std::string& name);
    /// Closes the file after `frames` frames; false when some of it could not be written.
    bool finish(unsigned long long frames);
    const std::string& error() const { return writer_.error(); }

private:
    ReplayWriter writer_;
};

}  // namespace host
