// Touch.cpp — touch listeners, their dispatch by priority, and small finger ids.
//
// Dispatch works on a snapshot of the listeners and skips any that were removed meanwhile,
// because a callback may open or close a screen that registers or removes listeners.
// Depends on: eng/Touch.h, eng/Log.h.
#include "eng/Touch.h"

#include <algorithm>  // find_if, upper_bound
#include <set>        // ids in use

#include "eng/Log.h"  // refused arguments

namespace eng {

// --- TouchListener ------------------------------------------------------------------

TouchListener* TouchListener::create() { return autoreleased(new TouchListener()); }

// --- TouchDispatch ------------------------------------------------------------------

void TouchDispatch::addListener(TouchListener* listener, int priority) {
    if (!listener) {
        log("TouchDispatch::addListener: null listener ignored");
        return;
    }
    auto known = std::find_if(listeners_.begin(), listeners_.end(),
                              [&](const Entry& e) { return e.listener.get() == listener; });
    if (known != listeners_.end()) {
        log("TouchDispatch::addListener: the listener is already registered");
        return;
    }
    // After every listener of the same priority: equal priorities keep registration order.
    auto at = std::upper_bound(listeners_.begin(), listeners_.end(), priority,
                               [](int p, const Entry& e) { return p < e.priority; });
    listeners_.insert(at, Entry{RefPtr<TouchListener>(listener), priority});
}

void TouchDispatch::removeListener(TouchListener* listener) {
    auto it = std::find_if(listeners_.begin(), listeners_.end(),
                           [&](const Entry& e) { return e.listener.get() == listener; });
    if (it == listeners_.end()) return;
    RefPtr<TouchListener> keep = it->listener;  // may be the caller's own listener
    listeners_.erase(it);
}

void TouchDispatch::removeAllListeners() {
    std::vector<Entry> removed;
    removed.swap(listeners_);
}

void TouchDispatch::dispatch(TouchPhase phase, const std::vector<Touch*>& touches) {
    if (touches.empty()) return;
    const std::vector<Entry> snapshot = listeners_;  // retains each listener for the pass
    for (const Entry& entry : snapshot) {
        auto still = std::find_if(listeners_.begin(), listeners_.end(),
                                  [&](const Entry& e) { return e.listener == entry.listener; });
        if (still == listeners_.end()) continue;  // removed by an earlier callback
        TouchListener& l = *entry.listener;
        TouchListener::Callback callback;
        switch (phase) {
            case TouchPhase::Began:
                callback = l.onTouchesBegan;
                break;
            case TouchPhase::Moved:
                callback = l.onTouchesMoved;
                break;
            case TouchPhase::Ended:
                callback = l.onTouchesEnded;
                break;
            case TouchPhase::Cancelled:
                callback = l.onTouchesCancelled;
                break;
        }
        if (callback) callback(touches);
    }
}

// --- TouchIdMap ---------------------------------------------------------------------

int TouchIdMap::acquire(long long platformId) {
    auto known = ids_.find(platformId);
    if (known != ids_.end()) return known->second;  // a repeated "down" keeps its id
    std::set<int> used;
    for (const auto& [finger, id] : ids_) used.insert(id);
    int id = 0;
    while (used.count(id)) ++id;
    ids_[platformId] = id;
    return id;
}

int TouchIdMap::find(long long platformId) const {
    auto it = ids_.find(platformId);
    return it == ids_.end() ? -1 : it->second;
}

int TouchIdMap::release(long long platformId) {
    auto it = ids_.find(platformId);
    if (it == ids_.end()) return -1;
    const int id = it->second;
    ids_.erase(it);
    return id;
}

}  // namespace eng
