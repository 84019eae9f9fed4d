// vlListnerOneEvent.h — one subscription entry of the event bus: a listener and a type.
//
// Entries sort by the listener's current priority for the entry's type, read at the moment
// of sorting. Depends on framework/vlEvent.h (the type); framework/vlEventListener.h (the
// priority) in the .cpp.
#pragma once

#include "framework/vlEvent.h"  // vlEventType

class vlEventListener;

/// One (listener, type) pair in a type's delivery list.
struct vlListnerOneEvent {
    vlEventListener* listener = nullptr;  // not owned
    vlEventType type{};

    /// Both fields equal.
    bool operator==(const vlListnerOneEvent& other) const;
    /// This entry's priority is smaller than the other's.
    bool operator<(const vlListnerOneEvent& other) const;
};
