// InputPlayer.cpp — two cursors over the replay's entries.
#include "InputPlayer.h"

namespace host {

InputPlayer::InputPlayer(const Replay& replay) : frames_(replay.frames) {
    for (const ReplayEntry& entry : replay.entries)
        if (!entry.savesChanged) (entry.hostCall ? callbacks_ : inputs_).push_back(entry);
}

void InputPlayer::inputsFor(unsigned long long frame, std::vector<eng::InputEvent>& out) {
    // Entries of frames already gone (a frame that was never run) are skipped, not delivered late.
    while (nextInput_ < inputs_.size() && inputs_[nextInput_].frame < frame) ++nextInput_;
    for (; nextInput_ < inputs_.size() && inputs_[nextInput_].frame == frame; ++nextInput_)
        out.push_back(inputs_[nextInput_].input);
}

std::vector<std::string> InputPlayer::callbacksFor(unsigned long long frame) {
    std::vector<std::string> due;
    while (nextCallback_ < callbacks_.size() && callbacks_[nextCallback_].frame < frame) ++nextCallback_;
    for (; nextCallback_ < callbacks_.size() && callbacks_[nextCallback_].frame == frame; ++nextCallback_)
        due.push_back(callbacks_[nextCallback_].callback);
    return due;
}

}  // namespace host
