// vlEventListener.h — the base of every receiver on the event bus.
//
// A listener keeps the priority of each type it listens to; subscribing again replaces the
// priority and re-sorts, and the destructor ends every subscription so a destroyed listener
// is never reached. Game objects and game scenes carry it as their second base.
// Depends on framework/vlEvent.h (framework/vlEventManager.h in the .cpp).
#pragma once

#include <map>

#include "framework/vlEvent.h"

/// Receives events of the types it subscribed to.
class vlEventListener {
public:
    vlEventListener() = default;
    virtual ~vlEventListener();
    vlEventListener(const vlEventListener&) = delete;
    vlEventListener& operator=(const vlEventListener&) = delete;

    /// Reacts to a delivered event; true stops its delivery to later receivers.
    virtual bool handleEvent(vlEvent* event);

    /// Subscribes to `type` with priority 0.
    void listenEventType(vlEventType type);
    /// Subscribes to `type` with `priority` (smaller hears first); replaces an existing one.
    void listenEventType(vlEventType type, int priority);
    /// Changes the priority of an existing subscription and re-sorts; otherwise nothing.
    void setPriority(vlEventType type, int priority);
    /// The stored priority, 0 when not subscribed.
    int getPriority(vlEventType type) const;
    /// Ends the subscription to `type`, if any.
    void unlistenEventType(vlEventType type);
    /// True while subscribed to `type`.
    bool isListening(vlEventType type) const { return eventPriorities.count(type) != 0; }

private:
    std::map<vlEventType, int> eventPriorities;
};
