// ActionManager.h — advances every running action once per frame.
//
// Actions are kept per target (the target is retained while it has actions). A target can
// be paused; pauseAllRunningActions() pauses every target that has running actions and
// returns exactly those, so resumeTargets() can undo the pause without touching targets
// that were already paused for other reasons.
#pragma once

#include <vector>

#include "eng/Ref.h"

namespace eng {

class Action;
class Node;

/// The frame driver's action scheduler.
class ActionManager {
public:
    /// An empty scheduler.
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    /// Starts `action` on `target`; a paused target keeps it waiting.
    void addAction(Action* action, Node* target, bool paused);
    /// Stops and removes every action of `target`.
    void removeAllActionsFromTarget(Node* target);
    /// Stops and removes one action.
    void removeAction(Action* action);
    /// Number of actions `target` has.
    size_t numberOfRunningActionsInTarget(const Node* target) const;
    /// Holds the actions of `target` until resumed.
    void pauseTarget(Node* target);
    /// Lets the actions of `target` advance again.
    void resumeTarget(Node* target);
    /// True while the actions of `target` are held.
    bool isTargetPaused(const Node* target) const;
    /// Pauses every target with actions that is not paused yet; returns those targets.
    std::vector<RefPtr<Node>> pauseAllRunningActions();
    /// Resumes exactly the given targets.
    void resumeTargets(const std::vector<RefPtr<Node>>& targets);
    /// Advances every action of every unpaused target; finished actions are removed.
    void update(float dt);
    /// Stops and removes every action of every target, paused or not.
    void removeAllActions();
    /// True when `action` is running on some target.
    bool isActionRunning(const Action* action) const;

private:
    struct Entry {
        RefPtr<Node> target;
        std::vector<RefPtr<Action>> actions;
        bool paused = false;
    };
    Entry* find(const Node* target);
    const Entry* find(const Node* target) const;
    std::vector<Entry> entries_;
};

}  // namespace eng
