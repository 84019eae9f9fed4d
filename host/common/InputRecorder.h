// InputRecorder.h — records a run into a replay while it plays.
//
// Installed as the frame driver's input observer, it writes every input the game receives
// with its frame number, and the host call-backs it is told of, after the header given at
// the start; after each frame the host tells it, it marks the frame if the saves changed in
// it; finish() writes the closing line with the frames run. Each record reaches the output
// at once, so what was played before a crash is kept: such a recording can be closed later
// (closeCutRecording) and plays up to its last record, the saves as the crash left them.
// Depends on ReplayFile.h, eng/InputEvent.h, eng/KeyValueStore.h.
#pragma once

#include <memory>
#include <string>

#include "ReplayFile.h"
#include "eng/InputEvent.h"

namespace host {

/// Writes a replay of the run.
class InputRecorder : public eng::InputObserver {
public:
    /// Starts the file at `path` with `header`; false (error() says why) when it cannot.
    bool start(const std::string& path, const ReplayHeader& header);
    /// Starts the recording into `output` (named `name` in errors) with `header`.
    bool start(std::unique_ptr<ReplayOutput> output, const std::string& name, const ReplayHeader& header);
    void inputDelivered(unsigned long long frame, const eng::InputEvent& event) override;
    /// A host call-back `name` delivered before the game's frame `frame`.
    void callbackDelivered(unsigned long long frame, const std::string& name);
    /// The game's frame `frame` has run: marked when the saves changed in it.
    void frameRan(unsigned long long frame);
    /// Closes the file after `frames` frames; false when some of it could not be written.
    bool finish(unsigned long long frames);
    bool isRecording() const { return writer_.isOpen(); }
    const std::string& error() const { return writer_.error(); }

private:
    void startWatchingSaves();

    ReplayWriter writer_;
    unsigned long long savesSeen_ = 0;  // the shared store's change count after the last frame
};

}  // namespace host
