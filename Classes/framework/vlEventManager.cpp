// vlEventManager.cpp — subscription lists and synchronous delivery.
#include "framework/vlEventManager.h"

#include <algorithm>  // stable_sort, remove
#include <memory>     // unique_ptr

#include "framework/vlEventListener.h"

namespace {
// Plain flag with no destructor: still readable while other statics are torn down after the
// manager, so listeners destroyed late at exit can tell the bus is gone.
bool& managerAlive() {
    static bool alive = false;
    return alive;
}
}  // namespace

vlEventManager::vlEventManager() { managerAlive() = true; }

vlEventManager::~vlEventManager() { managerAlive() = false; }

vlEventManager* vlEventManager::instance() {
    static vlEventManager manager;
    return &manager;
}

bool vlEventManager::exists() { return managerAlive(); }

void vlEventManager::sendEvent(vlEventType type) { sendEvent(new vlEvent(type)); }

void vlEventManager::sendEvent(vlEvent* event) {
    if (!event) return;
    std::unique_ptr<vlEvent> owned(event);  // freed once, whoever takes it
    auto found = listeners.find(event->type);
    if (found == listeners.end()) return;
    // The list is live: handlers may subscribe or unsubscribe, so its length is read afresh
    // before every call and the entry is copied out before the call.
    std::vector<vlListnerOneEvent>& list = found->second;
    for (size_t i = 0; i < list.size(); ++i) {
        vlEventListener* listener = list[i].listener;
        if (listener->handleEvent(event)) break;
    }
}

void vlEventManager::addListener(vlEventType type, vlEventListener* listener) {
    listeners[type].push_back(vlListnerOneEvent{listener, type});
}

void vlEventManager::removeListener(vlEventType type, vlEventListener* listener) {
    auto found = listeners.find(type);
    if (found == listeners.end()) return;
    std::vector<vlListnerOneEvent>& list = found->second;
    const vlListnerOneEvent entry{listener, type};
    list.erase(std::remove(list.begin(), list.end(), entry), list.end());
}

void vlEventManager::sortListners(vlEventType type) {
    auto found = listeners.find(type);
    if (found == listeners.end() || found->second.empty()) return;
    std::stable_sort(found->second.begin(), found->second.end());
}

const std::vector<vlListnerOneEvent>* vlEventManager::listenersFor(vlEventType type) const {
    auto found = listeners.find(type);
    return found == listeners.end() ? nullptr : &found->second;
}
