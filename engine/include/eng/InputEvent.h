// InputEvent.h — one input as the platform delivers it, and the two hooks on that path.
//
// Every input reaches the game through FrameDriver::deliver: touches (all fingers of one
// event, ids and locations in points), key presses, focus changes, and the application going
// to the background and back. An InputObserver sees each one just before it is dispatched
// (a recorder); an InputSource can stand in for the platform (a replay, an autopilot): while
// it replaces the platform, the platform's own inputs are dropped and the source's inputs of
// each frame are delivered right after the platform was polled. Frames are counted by
// FrameDriver::getFrameIndex(). Depends on eng/Keys.h, eng/Touch.h.
#pragma once

#include <vector>

#include "eng/Keys.h"
#include "eng/Touch.h"

namespace eng {

/// One input.
struct InputEvent {
    enum class Kind { Touches, Key, Focus, Background, Foreground };
    Kind kind = Kind::Touches;
    TouchPhase phase = TouchPhase::Began;  ///< Touches
    std::vector<Touch> touches;            ///< Touches: every finger of the event
    Key key = Key::Other;                  ///< Key
    bool focused = false;                  ///< Focus: gained (true) or lost

    /// A touch event of one or more fingers.
    static InputEvent touch(TouchPhase phase, std::vector<Touch> touches);
    /// A key press.
    static InputEvent press(Key key);
    /// The window gained or lost the keyboard focus.
    static InputEvent focus(bool focused);
    /// The application went to the background (true) or came back (false).
    static InputEvent lifeCycle(bool background);
};

/// Same kind and the same fields of that kind (exact locations).
bool operator==(const InputEvent& a, const InputEvent& b);

/// Sees every input the frame driver delivers.
class InputObserver {
public:
    virtual ~InputObserver() = default;
    /// `event` is about to be dispatched in frame `frame`.
    virtual void inputDelivered(unsigned long long frame, const InputEvent& event) = 0;
};

/// Inputs that come from somewhere else than the platform.
class InputSource {
public:
    virtual ~InputSource() = default;
    /// Appends the inputs to deliver in frame `frame`, in order.
    virtual void inputsFor(unsigned long long frame, std::vector<InputEvent>& out) = 0;
    /// True while the platform's own inputs are to be dropped (a quit still ends the run).
    virtual bool replacesPlatform() const { return true; }
};

}  // namespace eng
