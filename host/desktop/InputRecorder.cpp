// InputRecorder.cpp — inputs and call-backs into the replay writer, flushed one by one.
#include "InputRecorder.h"

namespace host {

bool InputRecorder::start(const std::string& path, const ReplayHeader& header) {
    return writer_.open(path, header);
}

void InputRecorder::inputDelivered(unsigned long long frame, const eng::InputEvent& event) {
    writer_.add(ReplayEntry::ofInput(frame, event));
    writer_.flush();
}

void InputRecorder::callbackDelivered(unsigned long long frame, const std::string& name) {
    writer_.add(ReplayEntry::ofCallback(frame, name));
    writer_.flush();
}

bool InputRecorder::finish(unsigned long long frames) { return writer_.finish(frames); }

}  // namespace host
