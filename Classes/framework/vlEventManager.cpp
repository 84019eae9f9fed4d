// vlEventManager.cpp — subscription lists and synchronous delivery.
#include "framework/vlEventManager.h"

#include <algorithm>  // stable_sort, remove, replace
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
    // The list is live: handlers may subscribe (appended, reached in this walk) or leave
    // (their entry turns null), and the length is read afresh before every call. Nothing is
    // erased or re-sorted until the outermost delivery is over, so no entry moves under the
    // walk and nobody loses a turn.
    std::vector<vlListnerOneEvent>& list = found->second;
    ++delivering;
    for (size_t i = 0; i < list.size(); ++i) {
        vlEventListener* listener = list[i].listener;
        if (listener && listener->handleEvent(event)) break;
    }
    if (--delivering == 0) tidy();
}

void vlEventManager::addListener(vlEventType type, vlEventListener* listener) {
    listeners[type].push_back(vlListnerOneEvent{listener, type});
}

void vlEventManager::removeListener(vlEventType type, vlEventListener* listener) {
    auto found = listeners.find(type);
    if (found == listeners.end()) return;
    std::vector<vlListnerOneEvent>& list = found->second;
    const vlListnerOneEvent entry{listener, type};
    if (delivering > 0) {
        std::replace(list.begin(), list.end(), entry, vlListnerOneEvent{nullptr, type});
        untidy.insert(type);
    } else {
        list.erase(std::remove(list.begin(), list.end(), entry), list.end());
    }
}

void vlEventManager::sortListners(vlEventType type) {
    auto found = listeners.find(type);
    if (found == listeners.end() || found->second.empty()) return;
    if (delivering > 0) {
        untidy.insert(type);  // sorted when the delivery is over
        return;
    }
    std::stable_sort(found->second.begin(), found->second.end());
}

void vlEventManager::tidy() {
    // Sorting may call back into listeners (their priorities), none of which may change the
    // set being walked: take it first.
    std::set<vlEventType> types;
    types.swap(untidy);
    for (vlEventType type : types) {
        std::vector<vlListnerOneEvent>& list = listeners[type];
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [](const vlListnerOneEvent& e) { return e.listener == nullptr; }),
                   list.end());
        std::stable_sort(list.begin(), list.end());
    }
}

const std::vector<vlListnerOneEvent>* vlEventManager::listenersFor(vlEventType type) const {
    auto found = listeners.find(type);
    return found == listeners.end() ? nullptr : &found->second;
}
