// vlEventManager.h — the process-wide event bus.
//
// Receivers (vlEventListener) subscribe to types with a priority; sendEvent delivers a record
// synchronously in ascending priority order (equal priorities in subscription order) until a
// receiver takes it, then deletes it. Handlers may send further events: those deliveries run
// to completion inside the outer one. Single-threaded: everything runs on the frame thread.
// Depends on vlEvent.h and vlListnerOneEvent.h.
#pragma once

#include <map>
#include <vector>

#include "framework/vlEvent.h"
#include "framework/vlListnerOneEvent.h"

class vlEventListener;

/// The bus; reached through instance().
class vlEventManager {
public:
    /// The single manager, created on first use.
    static vlEventManager* instance();
    /// False before the manager is first made and after it was destroyed at exit.
    static bool exists();

    /// Sends a bare record of `type`.
    void sendEvent(vlEventType type);
    /// Delivers `event` (taking ownership) and deletes it.
    void sendEvent(vlEvent* event);

    /// Appends (listener, type) to the type's list without sorting.
    void addListener(vlEventType type, vlEventListener* listener);
    /// Removes every (listener, type) entry, keeping the others' order.
    void removeListener(vlEventType type, vlEventListener* listener);
    /// Sorts the type's list by the listeners' current priorities (stable).
    void sortListners(vlEventType type);

    /// The type's delivery list in order, or null when nobody ever subscribed to it.
    const std::vector<vlListnerOneEvent>* listenersFor(vlEventType type) const;

    vlEventManager(const vlEventManager&) = delete;
    vlEventManager& operator=(const vlEventManager&) = delete;

private:
    vlEventManager();
    ~vlEventManager();

    // std::map keeps each list at a stable address while handlers subscribe new types.
    std::map<vlEventType, std::vector<vlListnerOneEvent>> listeners;
};
