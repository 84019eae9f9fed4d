// Action.cpp — move, fade, sequence and call-back actions.
//
// Interval actions accumulate elapsed time and apply progress t = elapsed / duration; the
// first step after a start applies t = 0. A Sequence hands the time one action leaves over
// to the next, so a chain of short actions keeps to the clock whatever the frame rate.
// Depends on: eng/Action.h, eng/Node.h (targets), eng/Log.h.
#include "eng/Action.h"

#include <algorithm>  // min, max
#include <cmath>      // lround

#include "eng/Log.h"   // refused arguments
#include "eng/Node.h"  // position and opacity of the target

namespace eng {

namespace {

// Time is summed in floats frame by frame; without a little slack a one-second action at
// 1/60 s per frame could end one frame late because 60 × (1/60) came out just below 1.
constexpr float kTimeSlack = 1e-5f;

}  // namespace

// --- Action -----------------------------------------------------------------------

void Action::startWithTarget(Node* target) { target_ = target; }

void Action::stop() { target_ = nullptr; }

// --- FiniteTimeAction -------------------------------------------------------------

void FiniteTimeAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
    firstTick_ = true;
}

void FiniteTimeAction::step(float dt) {
    if (firstTick_) dt = 0;  // the frame's time was spent before the action started
    advance(dt);
}

float FiniteTimeAction::advance(float dt) {
    firstTick_ = false;
    elapsed_ += std::max(0.0f, dt);
    const bool done = elapsed_ + kTimeSlack >= duration_;
    const float t = done ? 1.0f : elapsed_ / duration_;
    if (target_) update(t);
    return done ? std::max(0.0f, elapsed_ - duration_) : 0.0f;
}

bool FiniteTimeAction::isDone() const { return !firstTick_ && elapsed_ + kTimeSlack >= duration_; }

// --- MoveTo / MoveBy --------------------------------------------------------------

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    auto* action = new MoveTo();
    action->duration_ = std::max(0.0f, duration);
    action->end_ = position;
    return autoreleased(action);
}

void MoveTo::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    if (target) start_ = target->getPosition();
}

void MoveTo::update(float t) {
    if (target_) target_->setPosition(start_ + (end_ - start_) * t);
}

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    auto* action = new MoveBy();
    action->duration_ = std::max(0.0f, duration);
    action->delta_ = delta;
    return autoreleased(action);
}

void MoveBy::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    if (target) start_ = target->getPosition();
}

void MoveBy::update(float t) {
    if (target_) target_->setPosition(start_ + delta_ * t);
}

// --- FadeTo / FadeIn --------------------------------------------------------------

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    auto* action = new FadeTo();
    action->duration_ = std::max(0.0f, duration);
    action->to_ = opacity;
    return autoreleased(action);
}

void FadeTo::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    if (target) from_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (!target_) return;
    const float value = from_ + (float(to_) - float(from_)) * t;
    target_->setOpacity(static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L)));
}

FadeIn* FadeIn::create(float duration) {
    auto* action = new FadeIn();
    action->duration_ = std::max(0.0f, duration);
    action->to_ = 255;
    return autoreleased(action);
}

// --- Sequence ---------------------------------------------------------------------

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    for (const FiniteTimeAction* action : actions) {
        if (!action) {
            log("Sequence::create: null action in the list");
            return nullptr;
        }
    }
    auto* sequence = new Sequence();
    for (FiniteTimeAction* action : actions) {
        sequence->actions_.emplace_back(action);
        sequence->duration_ += action->getDuration();
    }
    return autoreleased(sequence);
}

Sequence::~Sequence() = default;

void Sequence::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    current_ = 0;
    carried_ = 0;
    if (!actions_.empty()) actions_[0]->startWithTarget(target);
}

void Sequence::step(float dt) { FiniteTimeAction::step(dt); }

float Sequence::advance(float dt) {
    firstTick_ = false;
    dt = std::max(0.0f, dt);
    elapsed_ += dt;
    float left = dt;
    RefPtr<Sequence> keep(this);  // a call-back may drop the last other reference
    while (current_ < actions_.size()) {
        FiniteTimeAction* action = actions_[current_].get();
        left = action->advance(left);
        // A call-back may have stopped this sequence (stopAllActions on the target).
        if (!target_) return 0;
        if (!action->isDone()) return 0;
        action->stop();
        if (++current_ < actions_.size()) actions_[current_]->startWithTarget(target_);
    }
    carried_ = left;
    return left;
}

bool Sequence::isDone() const { return !firstTick_ && current_ >= actions_.size(); }

void Sequence::update(float t) {
    // Jumping to a progress means advancing to that point of the total time.
    const float goal = std::clamp(t, 0.0f, 1.0f) * duration_;
    if (goal > elapsed_ || (t >= 1.0f && !isDone())) advance(std::max(0.0f, goal - elapsed_));
}

void Sequence::stop() {
    if (current_ < actions_.size()) actions_[current_]->stop();
    FiniteTimeAction::stop();
}

// --- CallFunc ---------------------------------------------------------------------

CallFunc* CallFunc::create(std::function<void()> fn) {
    auto* action = new CallFunc();
    action->fn_ = std::move(fn);
    return autoreleased(action);
}

void CallFunc::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    called_ = false;
}

void CallFunc::update(float) {
    if (called_) return;
    called_ = true;
    if (fn_) {
        std::function<void()> fn = fn_;  // the call may destroy this action's last owner
        fn();
    }
}

}  // namespace eng
