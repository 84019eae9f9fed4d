// vlEventManager.h — the process-wide event bus.
//
// Receivers (vlEventListener) subscribe to types with a priority; sendEvent delivers a record
// synchronously in ascending priority order (equal priorities in subscription order) until a
// receiver takes it, then deletes it. Handlers may send further events: those deliveries run
// to completion inside the outer one. Listeners that leave or change priority during a
// delivery cost no other listener its turn: the lists are tidied once the delivery is over.
// Single-threaded: everything runs on the frame thread.
// Depends on framework/vlEvent.h and framework/vlListnerOneEvent.h.
#pragma once

#include <map>
#include <set>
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
    /// Removes every (listener, type) entry, keeping the others' order. During a delivery
    /// the entries turn null instead and leave the list when the delivery is over.
    void removeListener(vlEventType type, vlEventListener* listener);
    /// Sorts the type's list by the listeners' current priorities (stable); during a
    /// delivery, once it is over.
    void sortListners(vlEventType type);

    /// The type's delivery list in order, or null when nobody ever subscribed to it. While a
    /// delivery runs it may hold null entries (listeners gone meanwhile).
    const std::vector<vlListnerOneEvent>* listenersFor(vlEventType type) const;

    vlEventManager(const vlEventManager&) = delete;
    vlEventManager& operator=(const vlEventManager&) = delete;

private:
    vlEventManager();
    ~vlEventManager();

    /// After the outermost delivery: drops the null entries and re-sorts the lists changed
    /// meanwhile.
    void tidy();

    // std::map keeps each list at a stable address while handlers subscribe new types.
    std::map<vlEventType, std::vector<vlListnerOneEvent>> listeners;
    /// Deliveries in progress (nested sends count each).
    int delivering = 0;
    /// Types whose lists changed during a delivery.
    std::set<vlEventType> untidy;
};
