// vlUINode.h — an engine node type with the UI abilities: built from a description, laid
// out by rules, hidden and shown, hit-tested by its world box.
//
// vlUINode<eng::Node> is the base of vlView, vlUINode<eng::Sprite> of vlSprite and every
// button, vlUINode<eng::Label> of vlLabel. Adding a child through it registers buttons with
// the view and passes the view link down. Depends on ui/vlUINodeViewHolder.h and eng/Node.h.
#pragma once

#include "eng/Node.h"
#include "ui/vlUINodeViewHolder.h"

/// A UI node over engine node type T.
template <class T>
class vlUINode : public T, public vlUINodeViewHolder {
public:
    using T::addChild;
    using T::init;

    /// The view forgets the names it has for this node (while the node is still whole).
    ~vlUINode() override { this->leaveViewTags(this); }

    /// Builds children and rules from `dict`, centres the anchor and reads
    /// "notTextureFiltering". Returns the builder's result.
    bool init(const eng::ValueDict& dict) override {
        notTextureFiltering = false;
        bool result = vlUINodeViewHolder::init(dict);
        this->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
        notTextureFiltering = dict.boolFor("notTextureFiltering");
        return result;
    }
    /// Makes the node invisible.
    virtual void hide() { this->setVisible(false); }
    /// Makes the node visible.
    virtual void show() { this->setVisible(true); }
    /// Whether the node is visible.
    virtual bool isShowed() { return this->isVisible(); }
    /// Applies the rules of this node, then of its UI children.
    void useLayouts() override { applyLayouts(this); }

    void addChild(eng::Node* child) override { addChild(child, child ? child->getLocalZOrder() : 0); }
    void addChild(eng::Node* child, int localZOrder) override {
        if (!child) return;
        registerChildButton(child);
        T::addChild(child, localZOrder);
        passViewTo(child);
    }
    /// World box: scales of the node and its ancestors multiplied, rotation ignored.
    eng::Rect getBoundingBox() const override { return worldBoundingBox(this); }

    /// Sample the image with nearest-neighbour filtering and edge clamping.
    bool notTextureFiltering = false;

protected:
    vlUINode() = default;
};
