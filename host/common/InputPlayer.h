// InputPlayer.h — plays a replay's inputs and host call-backs back at their frames.
//
// Installed as the frame driver's input source, it replaces the platform's inputs with the
// recorded ones (the window still closes); the host asks it for the call-backs due before
// each frame. Depends on ReplayFile.h, eng/InputEvent.h.
#pragma once

#include <string>
#include <vector>

#include "ReplayFile.h"
#include "eng/InputEvent.h"

namespace host {

/// The recorded inputs, frame by frame.
class InputPlayer : public eng::InputSource {
public:
    explicit InputPlayer(const Replay& replay);
    void inputsFor(unsigned long long frame, std::vector<eng::InputEvent>& out) override;
    /// The host call-backs recorded before frame `frame`, in order.
    std::vector<std::string> callbacksFor(unsigned long long frame);
    /// The frames the recorded run lasted.
    unsigned long long frames() const { return frames_; }

private:
    // Each kind is walked by its own cursor: call-backs are asked for before the frame's inputs.
    std::vector<ReplayEntry> inputs_, callbacks_;
    size_t nextInput_ = 0, nextCallback_ = 0;
    unsigned long long frames_ = 0;
};

}  // namespace host
