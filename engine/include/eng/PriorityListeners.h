// PriorityListeners.h — an ordered list of listeners, as the input dispatches keep them.
//
// Listeners are retained and called in ascending priority, equal priorities in registration
// order. A pass works on a snapshot and skips every listener removed meanwhile, because a
// callback may open or close a screen that registers or removes listeners. Used by the
// TouchDispatch (Touch.h) and the KeyDispatch (Keys.h). Header-only; depends on eng/Ref.h,
// eng/Log.h.
#pragma once

#include <algorithm>  // find_if, upper_bound
#include <vector>

#include "eng/Log.h"
#include "eng/Ref.h"

namespace eng {

/// Listeners of type L (a Ref) by priority.
template <class L>
class PriorityListeners {
public:
    /// Registers (and retains) `listener`; null and a second registration are refused and
    /// logged under `owner`'s name.
    void add(L* listener, int priority, const char* owner) {
        if (!listener) {
            log("%s::addListener: null listener ignored", owner);
            return;
        }
        if (find(listener) != entries_.end()) {
            log("%s::addListener: the listener is already registered", owner);
            return;
        }
        auto at = std::upper_bound(entries_.begin(), entries_.end(), priority,
                                   [](int p, const Entry& e) { return p < e.priority; });
        entries_.insert(at, Entry{RefPtr<L>(listener), priority});
    }
    /// Unregisters `listener` (nothing when unknown; safe from its own call).
    void remove(L* listener) {
        auto it = find(listener);
        if (it == entries_.end()) return;
        RefPtr<L> keep = it->listener;  // may be the caller's own listener
        entries_.erase(it);
    }
    /// Unregisters every listener.
    void clear() {
        std::vector<Entry> removed;
        removed.swap(entries_);
    }
    /// Registered listeners.
    size_t size() const { return entries_.size(); }
    /// Calls `call(listener)` for every listener, in order, skipping those removed during the
    /// pass, until a call answers true; true when one did.
    template <class F>
    bool callUntil(F&& call) {
        const std::vector<Entry> snapshot = entries_;  // retains each listener for the pass
        for (const Entry& entry : snapshot) {
            if (find(entry.listener.get()) == entries_.end()) continue;  // removed by an earlier callback
            if (call(*entry.listener)) return true;
        }
        return false;
    }

private:
    struct Entry {
        RefPtr<L> listener;
        int priority;
    };
    typename std::vector<Entry>::iterator find(const L* listener) {
        return std::find_if(entries_.begin(), entries_.end(),
                            [&](const Entry& e) { return e.listener.get() == listener; });
    }
    std::vector<Entry> entries_;
};

}  // namespace eng
