// Touch.cpp — touch listeners, their dispatch by priority, and small finger ids.
//
// The listeners are a PriorityListeners list: a dispatch works on a snapshot and skips any
// that were removed meanwhile. Depends on: eng/Touch.h.
#include "eng/Touch.h"

#include <set>  // ids in use

namespace eng {

// --- TouchListener ------------------------------------------------------------------

TouchListener* TouchListener::create() { return autoreleased(new TouchListener()); }

// --- TouchDispatch ------------------------------------------------------------------

void TouchDispatch::dispatch(TouchPhase phase, const std::vector<Touch*>& touches) {
    if (touches.empty()) return;
    listeners_.callUntil([&](TouchListener& l) {
        TouchListener::Callback callback;  // a copy: the callback may replace itself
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
        return false;  // every listener hears every touch
    });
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
