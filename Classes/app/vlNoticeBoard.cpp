// vlNoticeBoard.cpp — from posted keys to the notice on screen.
#include "app/vlNoticeBoard.h"

#include <algorithm>

#include "eng/Log.h"
#include "eng/Notice.h"
#include "services/vlLocalize.h"
#include "services/vlUtils.h"

// Drains the posted keys on each call, even while a notice is showing, and queues the new ones;
// the next starts once the shown one has left its scene.
void vlNoticeBoard::frame(eng::Node& scene) {
    const bool showing = current() != nullptr;
    for (std::string& key : eng::Notices::instance().take()) {
        // The shown key outlives its notice, so it blocks a repeat only while that notice is on
        // screen.
        if (showing && key == shownKey_) continue;
        if (std::find(waiting_.begin(), waiting_.end(), key) != waiting_.end()) continue;
        waiting_.push_back(std::move(key));
    }
    if (current() || waiting_.empty()) return;

    shownKey_ = waiting_.front();
    // Popped before the overlay is made, so a notice that cannot be created is dropped, not
    // retried forever.
    waiting_.pop_front();
    std::string text = vlLocalize::instance().getStr(shownKey_);
    replace(text, "$break", "\n");
    shown_ = vlNoticeOverlay::create(text);
    if (!shown_) return;
    scene.addChild(shown_.get(), kNoticeZOrder);
    eng::log("notice shown: %s", shownKey_.c_str());
}

vlNoticeOverlay* vlNoticeBoard::current() const {
    // A notice whose time is over has taken itself out of the scene.
    return shown_ && shown_->getParent() ? shown_.get() : nullptr;
}

void vlNoticeBoard::clear() {
    if (shown_ && shown_->getParent()) shown_->removeFromParentAndCleanup(true);
    shown_ = nullptr;
    shownKey_.clear();
    waiting_.clear();
}
