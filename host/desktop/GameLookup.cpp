// GameLookup.cpp — the window's controllers and views walked from the top.
#include "GameLookup.h"

#include "app/vlWindow.h"
#include "battle/vlGameSceneBly.h"
#include "ui/vlUINodeViewHolder.h"
#include "ui/vlView.h"
#include "ui/vlViewController.h"

namespace host {

// Reads the window's controllers afresh on each call and keeps nothing between calls. The battle
// is searched for in all controllers, so it is found even under another screen, while the top view
// and tagged nodes come from the top controller alone.
vlGameSceneBly* findBattle() {
    for (vlViewController* controller : vlWindow::instance().viewControllers) {
        if (!controller) continue;
        for (vlView* view : controller->views)
            if (auto* battle = dynamic_cast<vlGameSceneBly*>(view)) return battle;
    }
    return nullptr;
}

vlView* topView() {
    vlViewController* top = vlWindow::instance().topViewController();
    // The front of the list is the top view, so findTagged's forward walk meets the uppermost
    // match first.
    return top && !top->views.empty() ? top->views.front() : nullptr;
}

eng::Node* findTagged(const std::string& tag) {
    vlViewController* top = vlWindow::instance().topViewController();
    if (!top) return nullptr;
    for (vlView* view : top->views)
        if (eng::Node* node = view ? view->getNodeForTag(tag) : nullptr) return node;
    return nullptr;
}

eng::Rect worldBox(const eng::Node& node) { return vlUINodeViewHolder::worldBoundingBox(&node); }

eng::Vec2 centreOf(const eng::Node& node) {
    const eng::Rect box = worldBox(node);
    // A box from x 10 with width 40 has its centre at 30.
    return eng::Vec2(box.minX() + box.size.width / 2, box.minY() + box.size.height / 2);
}

}  // namespace host
