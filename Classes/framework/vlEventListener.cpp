// vlEventListener.cpp — subscription bookkeeping of a receiver.
#include "framework/vlEventListener.h"

#include "framework/vlEventManager.h"

vlEventListener::~vlEventListener() {
    // Ascending type order (the map's order); the bus may already be gone at process exit.
    if (vlEventManager::exists()) {
        while (!eventPriorities.empty()) unlistenEventType(eventPriorities.begin()->first);
    }
    eventPriorities.clear();
}

bool vlEventListener::handleEvent(vlEvent*) { return false; }

void vlEventListener::listenEventType(vlEventType type) { listenEventType(type, 0); }

void vlEventListener::listenEventType(vlEventType type, int priority) {
    vlEventManager* bus = vlEventManager::instance();
    if (eventPriorities.erase(type) != 0) {
        // Subscribing again: keep one entry, so the listener never hears one event twice.
        bus->removeListener(type, this);
    }
    eventPriorities[type] = priority;
    bus->addListener(type, this);
    bus->sortListners(type);
}

void vlEventListener::setPriority(vlEventType type, int priority) {
    auto found = eventPriorities.find(type);
    if (found == eventPriorities.end()) return;
    found->second = priority;
    vlEventManager::instance()->sortListners(type);
}

int vlEventListener::getPriority(vlEventType type) const {
    auto found = eventPriorities.find(type);
    return found == eventPriorities.end() ? 0 : found->second;
}

void vlEventListener::unlistenEventType(vlEventType type) {
    vlEventManager::instance()->removeListener(type, this);
    eventPriorities.erase(type);
}
