// Keys.cpp — key listeners and their dispatch by priority.
//
// As with touches, dispatch works on a snapshot and skips listeners removed meanwhile: the
// key that closes a screen removes that screen's listener while it is being told.
// Depends on: eng/Keys.h, eng/Log.h.
#include "eng/Keys.h"

#include <algorithm>  // find_if, upper_bound

#include "eng/Log.h"  // refused arguments

namespace eng {

KeyListener* KeyListener::create() { return autoreleased(new KeyListener()); }

void KeyDispatch::addListener(KeyListener* listener, int priority) {
    if (!listener) {
        log("KeyDispatch::addListener: null listener ignored");
        return;
    }
    auto known = std::find_if(listeners_.begin(), listeners_.end(),
                              [&](const Entry& e) { return e.listener.get() == listener; });
    if (known != listeners_.end()) {
        log("KeyDispatch::addListener: the listener is already registered");
        return;
    }
    auto at = std::upper_bound(listeners_.begin(), listeners_.end(), priority,
                               [](int p, const Entry& e) { return p < e.priority; });
    listeners_.insert(at, Entry{RefPtr<KeyListener>(listener), priority});
}

void KeyDispatch::removeListener(KeyListener* listener) {
    auto it = std::find_if(listeners_.begin(), listeners_.end(),
                           [&](const Entry& e) { return e.listener.get() == listener; });
    if (it == listeners_.end()) return;
    RefPtr<KeyListener> keep = it->listener;  // may be the caller's own listener
    listeners_.erase(it);
}

void KeyDispatch::removeAllListeners() {
    std::vector<Entry> removed;
    removed.swap(listeners_);
}

bool KeyDispatch::dispatch(Key key) {
    const std::vector<Entry> snapshot = listeners_;  // retains each listener for the pass
    for (const Entry& entry : snapshot) {
        auto still = std::find_if(listeners_.begin(), listeners_.end(),
                                  [&](const Entry& e) { return e.listener == entry.listener; });
        if (still == listeners_.end()) continue;  // removed by an earlier listener
        const KeyListener::Callback callback = entry.listener->onKeyPressed;
        if (callback && callback(key)) return true;
    }
    return false;
}

}  // namespace eng
