// TagProbe.cpp — the tagged nodes of the window's controllers, top first.
#include "TagProbe.h"

#include "app/vlWindow.h"
#include "eng/Node.h"
#include "ui/vlUINodeViewHolder.h"
#include "ui/vlView.h"
#include "ui/vlViewController.h"

namespace host {

namespace {

// Climbs to the root, since a hidden ancestor hides the node too; a null node counts as shown.
bool shown(const eng::Node* node) {
    for (; node; node = node->getParent())
        if (!node->isVisible()) return false;
    return true;
}

}  // namespace

bool findTaggedBox(const std::string& tag, eng::Rect& box) {
    const std::vector<vlViewController*>& controllers = vlWindow::instance().viewControllers;
    // The vector's last controller is the top one, hence the reverse walk.
    for (auto c = controllers.rbegin(); c != controllers.rend(); ++c) {
        for (vlView* view : (*c)->views) {
            eng::Node* node = view->getNodeForTag(tag);
            // Null is tested first because shown() accepts it; a hidden match only moves the
            // search to the next view, leaving `box` untouched.
            if (node && shown(node)) {
                box = vlUINodeViewHolder::worldBoundingBox(node);
                return true;
            }
        }
    }
    return false;
}

}  // namespace host
