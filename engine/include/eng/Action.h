// Action.h — timed changes of a node: move, fade, sequence and call-back.
//
// An action is started on a target node (Node::runAction), advanced by the ActionManager
// once per frame with the frame's dt, and removed when done. Interval actions map elapsed
// time to progress t in 0..1 and call update(t); instant actions finish on their first step.
// Animate (flip-book frames) lives in SpriteFrame.h.
#pragma once

#include <functional>  // CallFunc
#include <vector>      // Sequence

#include "eng/Ref.h"
#include "eng/Types.h"

namespace eng {

class Node;

/// Base of all actions.
class Action : public Ref {
public:
    /// Binds the action to its target and resets its progress.
    virtual void startWithTarget(Node* target);
    /// Ends the action (the manager calls it when the action is removed); the target is
    /// forgotten, so a stopped action touches nothing.
    virtual void stop();
    /// Advances by `dt` seconds.
    virtual void step(float dt) = 0;
    /// True once the action has nothing more to do.
    virtual bool isDone() const = 0;
    /// The node the action runs on (null once stopped).
    Node* getTarget() const { return target_; }
    /// Sets a tag to find the action by.
    void setTag(int tag) { tag_ = tag; }
    /// The tag (-1 when none).
    int getTag() const { return tag_; }

protected:
    Action() = default;
    Node* target_ = nullptr;  // not retained: the manager retains the target
    int tag_ = -1;
};

/// An action with a duration; progress t = elapsed / duration, clamped to 1. The first
/// step after the start applies t = 0 and ignores its dt (that time passed before the action
/// existed); the action then ends once the following steps have added up its duration.
class FiniteTimeAction : public Action {
public:
    /// Seconds the action takes.
    float getDuration() const { return duration_; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    /// Applies progress t in 0..1.
    virtual void update(float t) = 0;
    /// Advances by `dt` from where the action stands (step() without its first-frame rule);
    /// returns the part of `dt` left over after the end (0 while still running). Sequences
    /// use it to carry the rest of a frame into the next action.
    virtual float advance(float dt);

protected:
    float duration_ = 0;
    float elapsed_ = 0;
    bool firstTick_ = true;
};

/// Moves the target to an absolute position.
class MoveTo : public FiniteTimeAction {
public:
    /// Moves to `position` in `duration` seconds (autoreleased).
    static MoveTo* create(float duration, const Vec2& position);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Vec2 start_, end_;
};

/// Moves the target by an offset.
class MoveBy : public FiniteTimeAction {
public:
    /// Moves by `delta` in `duration` seconds (autoreleased).
    static MoveBy* create(float duration, const Vec2& delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Vec2 start_, delta_;
};

/// Changes the target's opacity to a value.
class FadeTo : public FiniteTimeAction {
public:
    /// Fades to `opacity` in `duration` seconds (autoreleased).
    static FadeTo* create(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    uint8_t from_ = 0, to_ = 0;
};

/// Fades the target in to full opacity.
class FadeIn : public FadeTo {
public:
    /// Fades in to 255 in `duration` seconds (autoreleased).
    static FadeIn* create(float duration);
};

/// Runs actions one after another; dt left over by one carries into the next.
class Sequence : public FiniteTimeAction {
public:
    /// The actions one after another (autoreleased); null when one of them is null (logged).
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    ~Sequence() override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    void update(float t) override;
    void stop() override;
    float advance(float dt) override;

protected:
    std::vector<RefPtr<FiniteTimeAction>> actions_;
    size_t current_ = 0;
    float carried_ = 0;
};

/// Calls a function once, then is done.
class CallFunc : public FiniteTimeAction {
public:
    /// Calls `fn` once, then is done (autoreleased).
    static CallFunc* create(std::function<void()> fn);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    std::function<void()> fn_;
    bool called_ = false;
};

}  // namespace eng
