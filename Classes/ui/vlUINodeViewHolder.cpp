// vlUINodeViewHolder.cpp — the description builder and the non-template halves of vlUINode.
#include "ui/vlUINodeViewHolder.h"

#include "eng/Log.h"
#include "ui/vlButtonInterface.h"
#include "ui/vlUINodeFactory.h"
#include "ui/vlView.h"
#include "ui/vlViewController.h"

namespace {
// Every widget of one description shares this order, so they draw in description order.
constexpr int kDescriptionZOrder = 10;
}  // namespace

bool vlUINodeViewHolder::init(const eng::ValueDict& dict) {
    // The holder is always mixed into a node (vlUINode), so this cross-cast finds it.
    auto* self = dynamic_cast<eng::Node*>(this);
    const eng::ValueArray* objects = dict.arrayFor("objects");
    if (objects && self) {
        for (const eng::Value& entry : *objects) {
            const eng::ValueDict& d = entry.asDict();
            vlUINodeCreator creator = vlUINodeFactory::instance().GetStrCallBacks(d.stringFor("type"));
            if (!creator) continue;
            eng::Node* node = creator();
            if (!node) continue;
            // Through vlUINode's add-child: the node learns its view and, if it is a button,
            // is registered with the view before it is initialised.
            self->addChild(node, kDescriptionZOrder);
            int tag = d.intFor("tag");
            if (tag != 0) node->setTag(tag);
            std::string strTag = d.stringFor("strTag");
            if (!strTag.empty() && view) view->registerTag(strTag, node);
            if (auto* holder = dynamic_cast<vlUINodeViewHolder*>(node)) holder->init(d);
        }
    }
    if (dynamic_cast<vlView*>(this)) {
        if (!objects)
            eng::log("view whith out objects");
        else if (objects->empty())
            eng::log("view whith zero objects");
    }
    if (const eng::ValueArray* rules = dict.arrayFor("layouts")) {
        for (const eng::Value& rule : *rules) layouts.emplace_back(rule.asDict());
    }
    return true;
}

void vlUINodeViewHolder::registerChildButton(eng::Node* child) {
    if (!view) return;
    if (auto* button = dynamic_cast<vlButtonInterface*>(child)) view->addButton(button);
}

void vlUINodeViewHolder::passViewTo(eng::Node* child) {
    if (auto* holder = dynamic_cast<vlUINodeViewHolder*>(child)) holder->linkView(view);
}

bool vlUINodeViewHolder::isOwnView(const vlView* v) const {
    return static_cast<const vlUINodeViewHolder*>(v) == this;
}

void vlUINodeViewHolder::linkView(vlView* newView) {
    if (newView == view) return;
    // A view's own holder is not in its own list (the list is gone before that holder is).
    if (view && !isOwnView(view)) {
        view->linkedNodes.erase(this);
        // A button moved to another view is hit-tested by that one only.
        if (newView)
            if (auto* button = dynamic_cast<vlButtonInterface*>(this)) view->removeButton(button);
    }
    view = newView;
    if (view && !isOwnView(view)) view->linkedNodes.insert(this);
}

void vlUINodeViewHolder::applyLayouts(eng::Node* self) {
    eng::Node* parent = self->getParent();
    // A view sits in a controller and is laid out against the screen.
    if (dynamic_cast<vlViewController*>(parent)) parent = nullptr;
    for (const vlLayout& rule : layouts) rule.use(self, parent);
    // Walk a copy, so that nothing a child does while laid out can disturb the walk.
    std::vector<eng::Node*> children = self->getChildren();
    for (eng::Node* child : children) {
        if (auto* holder = dynamic_cast<vlUINodeViewHolder*>(child)) holder->useLayouts();
    }
}

void vlUINodeViewHolder::leaveViewTags(const eng::Node* self) {
    if (!view || isOwnView(view)) return;
    view->forgetTaggedNode(self);
    linkView(nullptr);
}

eng::Rect vlUINodeViewHolder::worldBoundingBox(const eng::Node* self) {
    float scaleX = 1, scaleY = 1;
    for (const eng::Node* n = self; n; n = n->getParent()) {
        scaleX *= n->getScaleX();
        scaleY *= n->getScaleY();
    }
    eng::Vec2 origin = self->convertToWorldSpace(eng::Vec2());
    const eng::Size& size = self->getContentSize();
    return eng::Rect(origin.x, origin.y, size.width * scaleX, size.height * scaleY);
}
