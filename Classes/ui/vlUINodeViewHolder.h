// vlUINodeViewHolder.h — the part of a widget that builds its children from a description,
// keeps its layout rules and knows the view it belongs to.
//
// vlUINode<T> mixes it into an engine node type; the builder (init) creates the children
// named in "objects" through vlUINodeFactory, adds them with drawing order 10 and
// initialises each from its own entry, so descriptions nest to any depth.
// Depends on ui/vlLayout.h, eng/Value.h, eng/Node.h.
#pragma once

#include <vector>

#include "eng/Node.h"
#include "eng/Value.h"
#include "ui/vlLayout.h"

class vlView;

/// Builder, layout rules and view link of a UI node.
class vlUINodeViewHolder {
public:
    virtual ~vlUINodeViewHolder() = default;

    /// Builds the children of "objects" and reads "layouts" (appending to what is there).
    /// Always true.
    virtual bool init(const eng::ValueDict& dict);
    /// Applies this node's rules, then its children's (implemented by vlUINode).
    virtual void useLayouts() = 0;

    /// The box the game hit-tests and measures with: world origin of the local (0, 0) and
    /// the content size times the scales of the node and all its ancestors (no rotation).
    static eng::Rect worldBoundingBox(const eng::Node* self);

    /// The node's rules in description order.
    std::vector<vlLayout> layouts;
    /// The view this node belongs to (a view's own holder points at the view); not owned.
    /// Set it through linkView only: the view unlinks every node it is linked to when it is
    /// destroyed, so a node that outlives its view (taken out of the tree but still held,
    /// by the release pool or a screen) never reaches back into it.
    vlView* view = nullptr;
    /// Links this node to `newView` (null: to none), leaving the view it had.
    void linkView(vlView* newView);

protected:
    vlUINodeViewHolder() = default;
    vlUINodeViewHolder(const vlUINodeViewHolder&) = delete;
    vlUINodeViewHolder& operator=(const vlUINodeViewHolder&) = delete;

    // The non-template halves of vlUINode's operations (they need the view and button
    // classes, which themselves build on vlUINode).
    /// Before `child` is attached: a button joins this node's view's hit-test list.
    void registerChildButton(eng::Node* child);
    /// After `child` is attached: a UI child inherits this node's view.
    void passViewTo(eng::Node* child);
    /// Runs this node's rules against its parent (none when the parent is a controller),
    /// then useLayouts() on every UI child in child order.
    void applyLayouts(eng::Node* self);
    /// On destruction: the node's view forgets the names it has for `self` and the node
    /// (a view's own holder does nothing, its names go with it).
    void leaveViewTags(const eng::Node* self);

private:
    /// True when this holder is `v`'s own.
    bool isOwnView(const vlView* v) const;
};
