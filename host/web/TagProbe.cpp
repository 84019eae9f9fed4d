// TagProbe.cpp — the tagged nodes of the window's controllers, top first.
#include "TagProbe.h"

#include "app/vlWindow.h"
#include "battle/vlFlying.h"
#include "battle/vlGameSceneBly.h"
#include "eng/Node.h"
#include "ui/vlUINodeViewHolder.h"
#include "ui/vlView.h"
#include "ui/vlViewController.h"

namespace host {

namespace {

// A node's own flag is not enough, because a visible node under a hidden parent is not drawn, so
// the walk goes up to the root. A null node counts as shown: callers check for null first.
bool shown(const eng::Node* node) {
    for (; node; node = node->getParent())
        if (!node->isVisible()) return false;
    return true;
}

// Depth first, parents before children. A hidden node ends its whole branch, so ancestors need
// checking once, by shown() on the view where the walk starts.
void collectFlying(eng::Node* node, std::vector<eng::Rect>& boxes) {
    if (!node->isVisible()) return;
    // An object whose health is down to 0 is left out, but its children are still searched.
    if (auto* flying = dynamic_cast<vlFlying*>(node); flying && flying->getHealth() > 0)
        boxes.push_back(vlUINodeViewHolder::worldBoundingBox(flying));
    for (eng::Node* child : node->getChildren()) collectFlying(child, boxes);
}

}  // namespace

std::vector<eng::Rect> findFlyingBoxes() {
    std::vector<eng::Rect> boxes;
    for (vlViewController* c : vlWindow::instance().viewControllers)
        for (vlView* view : c->views)
            if (shown(view)) collectFlying(view, boxes);
    return boxes;
}

int findBattleScore() {
    for (vlViewController* c : vlWindow::instance().viewControllers)
        for (vlView* view : c->views)
            if (auto* battle = dynamic_cast<vlGameSceneBly*>(view); battle && battle->isRunning())
                return battle->getScore();
    return -1;
}

bool findTaggedBox(const std::string& tag, eng::Rect& box) {
    const std::vector<vlViewController*>& controllers = vlWindow::instance().viewControllers;
    // Backwards, since the controller on top is last in the list.
    for (auto c = controllers.rbegin(); c != controllers.rend(); ++c) {
        for (vlView* view : (*c)->views) {
            eng::Node* node = view->getNodeForTag(tag);
            // A hidden match does not end the search: the next view is asked. `box` is written
            // just before success, so on false it keeps the caller's value.
            if (node && shown(node)) {
                box = vlUINodeViewHolder::worldBoundingBox(node);
                return true;
            }
        }
    }
    return false;
}

}  // namespace host
