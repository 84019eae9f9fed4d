// Touch.h — touches and their delivery to listeners.
//
// A Touch is one finger: a small integer id (the platform maps its own finger ids to the
// smallest free small integers, mouse = 0, reused after a lift) and a location in world
// coordinates. A TouchListener receives all touches of one event at once, per phase.
// The TouchDispatch calls listeners in ascending priority order.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "eng/PriorityListeners.h"
#include "eng/Ref.h"
#include "eng/Types.h"

namespace eng {

/// One finger.
class Touch {
public:
    Touch() = default;
    /// Finger `id` at `location` (world coordinates).
    Touch(int id, const Vec2& location) : id_(id), location_(location) {}
    /// The small integer id, stable from began to ended/cancelled.
    int getId() const { return id_; }
    /// Where the finger is, in world coordinates.
    const Vec2& getLocation() const { return location_; }
    /// Moves the finger.
    void setLocation(const Vec2& location) { location_ = location; }

private:
    int id_ = 0;
    Vec2 location_;
};

/// The four phases of a touch event.
enum class TouchPhase { Began, Moved, Ended, Cancelled };

/// Receives every touch of an event at once.
class TouchListener : public Ref {
public:
    using Callback = std::function<void(const std::vector<Touch*>& touches)>;
    /// A new listener without callbacks (autoreleased).
    static TouchListener* create();
    Callback onTouchesBegan, onTouchesMoved, onTouchesEnded, onTouchesCancelled;

protected:
    TouchListener() = default;
};

/// Delivers touch events to the registered listeners, lowest priority number first.
class TouchDispatch {
public:
    TouchDispatch() = default;
    TouchDispatch(const TouchDispatch&) = delete;
    TouchDispatch& operator=(const TouchDispatch&) = delete;

    /// Registers (and retains) a listener; equal priorities keep registration order.
    void addListener(TouchListener* listener, int priority) {
        listeners_.add(listener, priority, "TouchDispatch");
    }
    /// Unregisters a listener (nothing when unknown).
    void removeListener(TouchListener* listener) { listeners_.remove(listener); }
    /// Unregisters every listener.
    void removeAllListeners() { listeners_.clear(); }
    /// Registered listeners.
    size_t listenerCount() const { return listeners_.size(); }
    /// Calls the phase's callback of every listener with all `touches`.
    void dispatch(TouchPhase phase, const std::vector<Touch*>& touches);

private:
    PriorityListeners<TouchListener> listeners_;
};

/// Maps a platform's finger ids to the smallest free small integers.
class TouchIdMap {
public:
    /// The small id for a new finger (the smallest free one).
    int acquire(long long platformId);
    /// The small id of a finger that is down, or -1.
    int find(long long platformId) const;
    /// Frees the finger's small id; returns it, or -1 when unknown.
    int release(long long platformId);

private:
    std::map<long long, int> ids_;
};

}  // namespace eng
