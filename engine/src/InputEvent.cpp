// InputEvent.cpp — the constructors of the input kinds and their comparison.
// Depends on: eng/InputEvent.h.
#include "eng/InputEvent.h"

namespace eng {

// The list is taken by value and moved into the event, so a caller handing over a temporary avoids
// copying the touches.
InputEvent InputEvent::touch(TouchPhase phase, std::vector<Touch> touches) {
    InputEvent e;
    e.kind = Kind::Touches;
    e.phase = phase;
    e.touches = std::move(touches);
    return e;
}

InputEvent InputEvent::press(Key key) {
    InputEvent e;
    e.kind = Kind::Key;
    e.key = key;
    return e;
}

InputEvent InputEvent::focus(bool focused) {
    InputEvent e;
    e.kind = Kind::Focus;
    e.focused = focused;
    return e;
}

// FrameDriver::runFrame passes whether the platform event was EnterBackground, so there any event
// other than that, None and Quit becomes Foreground.
InputEvent InputEvent::lifeCycle(bool background) {
    InputEvent e;
    e.kind = background ? Kind::Background : Kind::Foreground;
    return e;
}

// Only the fields that belong to the shared kind count: two Key events with the same key are equal
// even if their phases differ.
bool operator==(const InputEvent& a, const InputEvent& b) {
    if (a.kind != b.kind) return false;
    switch (a.kind) {
        case InputEvent::Kind::Touches:
            // Equal sizes keep b.touches[i] in range below; the lists are compared pairwise, so
            // the same touches in another order are unequal.
            if (a.phase != b.phase || a.touches.size() != b.touches.size()) return false;
            for (size_t i = 0; i < a.touches.size(); ++i) {
                const Touch &p = a.touches[i], &q = b.touches[i];
                // Coordinates must match exactly, with no tolerance.
                if (p.getId() != q.getId() || p.getLocation().x != q.getLocation().x ||
                    p.getLocation().y != q.getLocation().y)
                    return false;
            }
            return true;
        case InputEvent::Kind::Key:
            return a.key == b.key;
        case InputEvent::Kind::Focus:
            return a.focused == b.focused;
        case InputEvent::Kind::Background:
        case InputEvent::Kind::Foreground:
            return true;
    }
    // Reached only when kind matches none of the cases.
    return false;
}

}  // namespace eng
