// ActionManager.cpp — advances every running action once per frame.
//
// Entries are per target; an entry retains its target and its actions. update() works on
// snapshots and looks every entry up again before touching it, because any action (a
// CallFunc above all) may remove its node, stop actions or start new ones while the frame's
// actions are being stepped. Depends on: eng/ActionManager.h, eng/Action.h, eng/Node.h,
// eng/Log.h.
#include "eng/ActionManager.h"

#include <algorithm>  // find, find_if

#include "eng/Action.h"  // start, step, stop
#include "eng/Log.h"     // refused arguments
#include "eng/Node.h"    // RefPtr<Node> needs the full type

namespace eng {

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() { removeAllActions(); }

ActionManager::Entry* ActionManager::find(const Node* target) {
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [&](const Entry& e) { return e.target.get() == target; });
    return it == entries_.end() ? nullptr : &*it;
}

const ActionManager::Entry* ActionManager::find(const Node* target) const {
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [&](const Entry& e) { return e.target.get() == target; });
    return it == entries_.end() ? nullptr : &*it;
}

bool ActionManager::isActionRunning(const Action* action) const {
    for (const Entry& entry : entries_) {
        for (const RefPtr<Action>& a : entry.actions) {
            if (a.get() == action) return true;
        }
    }
    return false;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) {
        log("ActionManager::addAction: null %s ignored", action ? "target" : "action");
        return;
    }
    if (isActionRunning(action)) {
        log("ActionManager::addAction: the action is already running");
        return;
    }
    Entry* entry = find(target);
    if (!entry) {
        entries_.push_back(Entry{RefPtr<Node>(target), {}, paused});
        entry = &entries_.back();
    }
    // A paused target keeps its pause: the new action waits with the others.
    entry->actions.emplace_back(action);
    action->startWithTarget(target);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [&](const Entry& e) { return e.target.get() == target; });
    if (it == entries_.end()) return;
    // Take the entry out first: stop() must not see a half-removed entry, and the target
    // must outlive the stops even when the entry held its last reference.
    Entry removed = std::move(*it);
    entries_.erase(it);
    for (const RefPtr<Action>& action : removed.actions) action->stop();
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        auto& list = it->actions;
        auto at = std::find_if(list.begin(), list.end(),
                               [&](const RefPtr<Action>& a) { return a.get() == action; });
        if (at == list.end()) continue;
        RefPtr<Action> keep = *at;
        RefPtr<Node> target = it->target;
        list.erase(at);
        if (list.empty() && !it->paused) entries_.erase(it);
        keep->stop();
        return;
    }
}

void ActionManager::removeAllActions() {
    std::vector<Entry> removed;
    removed.swap(entries_);
    for (const Entry& entry : removed) {
        for (const RefPtr<Action>& action : entry.actions) action->stop();
    }
    // `removed` releases targets here; their destructors find nothing left to remove.
}

size_t ActionManager::numberOfRunningActionsInTarget(const Node* target) const {
    const Entry* entry = find(target);
    return entry ? entry->actions.size() : 0;
}

void ActionManager::pauseTarget(Node* target) {
    if (!target) return;
    Entry* entry = find(target);
    if (!entry) {
        // Remember the pause, so that actions started later wait as well.
        entries_.push_back(Entry{RefPtr<Node>(target), {}, true});
        return;
    }
    entry->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [&](const Entry& e) { return e.target.get() == target; });
    if (it == entries_.end()) return;
    it->paused = false;
    if (it->actions.empty()) {
        RefPtr<Node> keep = it->target;  // released after the erase is complete
        entries_.erase(it);
    }
}

bool ActionManager::isTargetPaused(const Node* target) const {
    const Entry* entry = find(target);
    return entry && entry->paused;
}

std::vector<RefPtr<Node>> ActionManager::pauseAllRunningActions() {
    std::vector<RefPtr<Node>> paused;
    for (Entry& entry : entries_) {
        if (entry.paused || entry.actions.empty()) continue;
        entry.paused = true;
        paused.push_back(entry.target);
    }
    return paused;
}

void ActionManager::resumeTargets(const std::vector<RefPtr<Node>>& targets) {
    for (const RefPtr<Node>& target : targets) resumeTarget(target.get());
}

void ActionManager::update(float dt) {
    // Targets retained for the whole pass: a call-back may remove a node from the tree and
    // stop its actions, which would otherwise free it while it is being stepped.
    std::vector<RefPtr<Node>> targets;
    targets.reserve(entries_.size());
    for (const Entry& entry : entries_) {
        if (!entry.paused && !entry.actions.empty()) targets.push_back(entry.target);
    }
    for (const RefPtr<Node>& target : targets) {
        Entry* entry = find(target.get());
        if (!entry || entry->paused) continue;
        std::vector<RefPtr<Action>> actions = entry->actions;
        for (const RefPtr<Action>& action : actions) {
            entry = find(target.get());
            if (!entry || entry->paused) break;
            auto& list = entry->actions;
            auto at = std::find(list.begin(), list.end(), action);
            if (at == list.end()) continue;  // removed by an earlier action of this frame
            action->step(dt);
            if (!action->isDone()) continue;
            // Look up again: the step may have changed the entry or removed the action.
            entry = find(target.get());
            if (!entry) continue;
            auto& after = entry->actions;
            auto done = std::find(after.begin(), after.end(), action);
            if (done == after.end()) continue;
            after.erase(done);
            action->stop();
        }
    }
    // Drop entries with nothing left to do. The dropped ones are released only after
    // entries_ is whole again, since a release may destroy a node that looks itself up here.
    std::vector<Entry> kept, dropped;
    kept.reserve(entries_.size());
    for (Entry& entry : entries_)
        (entry.actions.empty() && !entry.paused ? dropped : kept).push_back(std::move(entry));
    entries_.swap(kept);
}

}  // namespace eng
