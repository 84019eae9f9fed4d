// InputRecorder.cpp — inputs, call-backs and the saves' changes into the replay writer, each
// flushed at once.
#include "InputRecorder.h"

#include "eng/KeyValueStore.h"

namespace host {

bool InputRecorder::start(const std::string& path, const ReplayHeader& header) {
    startWatchingSaves();
    return writer_.open(path, header);
}

bool InputRecorder::start(std::unique_ptr<ReplayOutput> output, const std::string& name,
                          const ReplayHeader& header) {
    startWatchingSaves();
    return writer_.open(std::move(output), name, header);
}

void InputRecorder::startWatchingSaves() { savesSeen_ = eng::KeyValueStore::shared().changeCount(); }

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

void InputRecorder::frameRan(unsigned long long frame) {
    // A battle lost with no finger down saves with no input in its frame: without the mark a
    // crash later would close the recording before it, and its replay would not save it.
    const unsigned long long changes = eng::KeyValueStore::shared().changeCount();
    if (changes == savesSeen_ || !writer_.isOpen()) return;
    savesSeen_ = changes;
    writer_.add(ReplayEntry::ofSavesChanged(frame));
    writer_.flush();
}

bool InputRecorder::finish(unsigned long long frames) { return writer_.finish(frames); }

}  // namespace host
