// InputRecorder.cpp — inputs and call-backs into the replay writer, flushed one by one.
#include "InputRecorder.h"

namespace host {

bool InputRecorder::start(const std::string& path, const ReplayHeader& header) {
    return writer_.open(path, header);
}

void InputRecorder::inputDelivered(unsigned long long frame, const eng::InputEvent& event) {
    // An aim key is kept as the touches the game makes of it (delivered right after it): a
    // replay plays those, as it plays a finger's.
    if (event.kind == eng::InputEvent::Kind::Key && eng::isAimKey(event.key)) return;
    writer_.add(ReplayEntry::ofInput(frame, event));
    writer_.flush();
}

void InputRecorder::callbackDelivered(unsigned long long frame, const std::string& name) {
    writer_.add(ReplayEntry::ofCallback(frame, name));
    writer_.flush();
}

bool InputRecorder::finish(unsigned long long frames) { return writer_.finish(frames); }

}  // namespace host
