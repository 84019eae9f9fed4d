// Keys.cpp — key listeners and their dispatch by priority.
//
// As with touches, the listeners are a PriorityListeners list: dispatch works on a snapshot
// and skips listeners removed meanwhile (the key that closes a screen removes that screen's
// listener while it is being told). Depends on: eng/Keys.h.
#include "eng/Keys.h"

namespace eng {

KeyListener* KeyListener::create() { return autoreleased(new KeyListener()); }

bool KeyDispatch::dispatch(Key key) {
    return listeners_.callUntil([&](KeyListener& l) {
        const KeyListener::Callback callback = l.onKeyPressed;  // a copy: it may replace itself
        return callback && callback(key);
    });
}

void KeyDispatch::dispatchFocus(bool focused) {
    listeners_.callUntil([&](KeyListener& l) {
        const std::function<void(bool)> callback = l.onFocusChanged;
        if (callback) callback(focused);
        return false;  // every listener hears of it
    });
}

}  // namespace eng
