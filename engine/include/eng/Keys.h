// Keys.h — key presses and their delivery to listeners.
//
// A desktop has keys a phone has not; the platform reports the presses of the few keys the
// game gives a meaning (other keys arrive as Key::Other, repeats of a held key not at all,
// but for the aim keys, which repeat while held).
// The KeyDispatch offers a press to its listeners in ascending priority order until one
// says it handled it, so the screen on top can take a key before the ones below see it.
// The window gaining or losing the keyboard focus goes to every listener.
#pragma once

#include <functional>

#include "eng/PriorityListeners.h"
#include "eng/Ref.h"

namespace eng {

/// The keys the platform names (new ones go at the end: replays name them by this order).
/// TabBack is Shift+Tab, or a gamepad's d-pad up or left.
enum class Key { Other, Escape, Enter, Space, M, F11, Tab, Left, Right, Up, Down, TabBack };

/// True for the keys that swing the searchlight as a finger would (the arrows; W, A, S and D
/// arrive as them): the game turns them into the touches they stand for, and a recording
/// keeps those touches rather than the keys. A held one repeats.
inline bool isAimKey(Key key) {
    return key == Key::Left || key == Key::Right || key == Key::Up || key == Key::Down;
}

/// Hears key presses.
class KeyListener : public Ref {
public:
    /// Told of a press; true when it handled the key (later listeners are not told).
    using Callback = std::function<bool(Key key)>;
    /// A new listener without handlers (autoreleased).
    static KeyListener* create();
    Callback onKeyPressed;
    /// Told that the window gained (true) or lost (false) the keyboard focus.
    std::function<void(bool focused)> onFocusChanged;

protected:
    KeyListener() = default;
};

/// Delivers key presses to the registered listeners, lowest priority number first.
class KeyDispatch {
public:
    KeyDispatch() = default;
    KeyDispatch(const KeyDispatch&) = delete;
    KeyDispatch& operator=(const KeyDispatch&) = delete;

    /// Registers (and retains) a listener; equal priorities keep registration order.
    void addListener(KeyListener* listener, int priority) {
        listeners_.add(listener, priority, "KeyDispatch");
    }
    /// Unregisters a listener (nothing when unknown).
    void removeListener(KeyListener* listener) { listeners_.remove(listener); }
    /// Unregisters every listener.
    void removeAllListeners() { listeners_.clear(); }
    /// Registered listeners.
    size_t listenerCount() const { return listeners_.size(); }
    /// Offers `key` to the listeners in order; true when one of them handled it.
    bool dispatch(Key key);
    /// Tells every listener, in order, that the window gained or lost the focus.
    void dispatchFocus(bool focused);

private:
    PriorityListeners<KeyListener> listeners_;
};

}  // namespace eng
