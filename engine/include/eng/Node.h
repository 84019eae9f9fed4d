// Node.h — the scene graph: Node, Layer and Scene.
//
// A node owns its children (one reference each), keeps them in drawing order (stable for
// equal orders), and carries the usual transform state: anchor point (fraction of the
// content size), position in the parent, rotation (degrees, clockwise), scale x/y, plus
// tag, visibility, opacity, colour and an optional shader program. Transforms map the
// node's local space (origin at the bottom-left of its content) to the parent and world.
// A node attached under the running scene is "running": its scheduled update is called
// once per frame and its actions advance.
#pragma once

#include <string>  // names in subclasses
#include <vector>  // children

#include "eng/Ref.h"    // Ref, RefPtr
#include "eng/Types.h"  // Vec2, Size, Rect, colours, AffineTransform

namespace eng {

class Action;
class Renderer;
class Scene;
class ShaderProgram;

/// Tag of a node that has none.
constexpr int kInvalidTag = -1;

/// The base of everything in the scene graph.
class Node : public Ref {
public:
    /// A new autoreleased plain node, or null.
    static Node* create();
    ~Node() override;

    /// Second phase of creation; subclasses extend it. Returns success.
    virtual bool init();

    // --- children -------------------------------------------------------------------
    /// Adds a child with the child's own local drawing order.
    virtual void addChild(Node* child);
    /// Adds a child with drawing order `localZOrder`.
    virtual void addChild(Node* child, int localZOrder);
    /// Adds a child with drawing order and tag.
    void addChild(Node* child, int localZOrder, int tag);
    /// Children in drawing order (ascending order, then insertion order).
    const std::vector<Node*>& getChildren() const { return children_; }
    /// Number of children.
    size_t getChildrenCount() const { return children_.size(); }
    /// First child with this tag, or null.
    Node* getChildByTag(int tag) const;
    /// Removes a child; `cleanup` stops its actions and scheduled updates (recursively).
    void removeChild(Node* child, bool cleanup = true);
    /// Removes the first child with this tag (nothing when none).
    void removeChildByTag(int tag, bool cleanup = true);
    /// Removes every child.
    void removeAllChildren(bool cleanup = true);
    /// Detaches this node from its parent with clean-up.
    void removeFromParent();
    /// Detaches this node from its parent, with or without clean-up.
    void removeFromParentAndCleanup(bool cleanup);
    /// The parent, or null.
    Node* getParent() const { return parent_; }
    /// The scene this node belongs to (walks up the parents), or null.
    virtual Scene* getScene();
    /// Changes this node's drawing order within its parent (re-sorted stably).
    void setLocalZOrder(int z);
    /// This node's drawing order within its parent.
    int getLocalZOrder() const { return localZOrder_; }

    // --- identity and look ---------------------------------------------------------
    /// Sets the tag (kInvalidTag = none).
    void setTag(int tag) { tag_ = tag; }
    /// The tag, kInvalidTag when none.
    int getTag() const { return tag_; }
    /// Sets a name (for tests and logs).
    void setName(const std::string& name) { name_ = name; }
    /// The name ("" when none).
    const std::string& getName() const { return name_; }
    /// Shows or hides the node and its children.
    virtual void setVisible(bool visible) { visible_ = visible; }
    /// True when shown.
    bool isVisible() const { return visible_; }
    /// Opacity 0 (transparent) to 255 (opaque); multiplies the node's own drawing.
    virtual void setOpacity(uint8_t opacity) { opacity_ = opacity; }
    /// The opacity, 0..255.
    uint8_t getOpacity() const { return opacity_; }
    /// Colour multiplied into the node's own drawing (white = unchanged).
    virtual void setColor(const Color3B& color) { color_ = color; }
    /// The tint colour.
    const Color3B& getColor() const { return color_; }
    /// Program used to draw this node; null = the default program of its kind.
    void setShaderProgram(ShaderProgram* program);
    /// The node's own program, or null for the default.
    ShaderProgram* getShaderProgram() const { return program_.get(); }

    // --- transform -----------------------------------------------------------------
    /// Position of the anchor in the parent's space.
    virtual void setPosition(const Vec2& position) {
        position_ = position;
        moved();
    }
    /// Same, from two numbers.
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    /// Position in the parent's space.
    const Vec2& getPosition() const { return position_; }
    /// x of the position.
    float getPositionX() const { return position_.x; }
    /// y of the position.
    float getPositionY() const { return position_.y; }
    /// Anchor as a fraction of the content size: (0,0) bottom-left, (1,1) top-right.
    virtual void setAnchorPoint(const Vec2& anchor) {
        anchor_ = anchor;
        moved();
    }
    /// The anchor as a fraction of the content size.
    const Vec2& getAnchorPoint() const { return anchor_; }
    /// Rotation in degrees, clockwise positive.
    virtual void setRotation(float degrees) {
        rotation_ = degrees;
        moved();
    }
    /// Rotation in degrees, clockwise positive.
    float getRotation() const { return rotation_; }
    /// Sets both scales.
    virtual void setScale(float scale) {
        scaleX_ = scaleY_ = scale;
        moved();
    }
    /// Sets the x and y scales.
    void setScale(float sx, float sy) {
        scaleX_ = sx;
        scaleY_ = sy;
        moved();
    }
    /// Sets the x scale.
    virtual void setScaleX(float sx) {
        scaleX_ = sx;
        moved();
    }
    /// Sets the y scale.
    virtual void setScaleY(float sy) {
        scaleY_ = sy;
        moved();
    }
    /// The x scale.
    float getScaleX() const { return scaleX_; }
    /// The y scale.
    float getScaleY() const { return scaleY_; }
    /// The X scale when both are equal (the X scale otherwise).
    float getScale() const { return scaleX_; }
    /// Size of the content in local units (the anchor is a fraction of it).
    virtual void setContentSize(const Size& size) {
        contentSize_ = size;
        moved();
    }
    /// Size of the content in local units.
    const Size& getContentSize() const { return contentSize_; }

    /// Local space → parent space (worked out again only after the transform state changed).
    const AffineTransform& nodeToParentTransform() const;
    /// Local space → world space (through every ancestor).
    AffineTransform nodeToWorldTransform() const;
    /// World space → local space.
    AffineTransform worldToNodeTransform() const;
    /// A local point in world space.
    Vec2 convertToWorldSpace(const Vec2& local) const;
    /// A world point in local space.
    Vec2 convertToNodeSpace(const Vec2& world) const;
    /// World position of the local point (0, 0).
    Vec2 getWorldOrigin() const { return convertToWorldSpace(Vec2()); }
    /// Box of the content in the parent's space (rotation included, axis-aligned).
    virtual Rect getBoundingBox() const;

    // --- per-frame work ------------------------------------------------------------
    /// Asks for update(dt) once per frame while the node is running.
    void scheduleUpdate();
    /// Stops the per-frame update.
    void unscheduleUpdate();
    /// True while update(dt) is asked for every frame.
    bool isUpdateScheduled() const;
    /// Called once per frame after scheduleUpdate(); the base does nothing.
    virtual void update(float dt);
    /// Starts an action on this node; returns it (null for a null action). Actions advance
    /// whether or not the node is running; ActionManager::pauseTarget holds them.
    Action* runAction(Action* action);
    /// Stops and removes this node's actions.
    void stopAllActions();
    /// Stops actions and scheduled updates of this node and all its descendants.
    virtual void cleanup();
    /// True while attached under the running scene.
    bool isRunning() const { return running_; }
    /// Called when the node becomes running / stops running (recursively).
    virtual void onEnter();
    /// Called when the node stops running (recursively).
    virtual void onExit();

    // --- drawing -------------------------------------------------------------------
    /// Draws this node and its children (negative orders first, then itself, then the rest).
    virtual void visit(Renderer& renderer, const AffineTransform& parentToWorld);
    /// Draws the node's own content; `nodeToWorld` maps its local space to the world.
    virtual void draw(Renderer& renderer, const AffineTransform& nodeToWorld);

protected:
    Node();
    /// Hook for subclasses that cache transform-dependent data: called after every change of
    /// the node's position, anchor, rotation, scales or content size, and of its parent.
    virtual void transformDirty() {}

private:
    /// Every change of position, anchor, rotation, scale or content size comes here.
    void moved() {
        localTransformStale_ = true;
        transformDirty();
    }
    void insertChild(Node* child, int localZOrder);
    void sortChildren();
    void detachChild(Node* child, bool cleanup);
    /// Drawing order: local order, then arrival.
    static bool drawsBefore(const Node* a, const Node* b);

    Node* parent_ = nullptr;
    std::vector<Node*> children_;
    unsigned long long arrival_ = 0;     // insertion stamp: keeps equal orders stable
    unsigned long long childStamp_ = 0;  // last stamp given to a child of this node
    int localZOrder_ = 0;
    int tag_ = kInvalidTag;
    std::string name_;
    bool visible_ = true;
    bool running_ = false;
    uint8_t opacity_ = 255;
    Color3B color_ = Color3B::white();
    RefPtr<ShaderProgram> program_;
    Vec2 position_;
    Vec2 anchor_;
    float rotation_ = 0;
    float scaleX_ = 1, scaleY_ = 1;
    Size contentSize_;
    // nodeToParentTransform's answer: asked for by every draw, contact test and world
    // conversion, while most nodes keep their transform state for many frames.
    mutable AffineTransform localTransform_;
    mutable bool localTransformStale_ = true;
};

/// A node meant to hold a screen's content; the window of the game is one.
class Layer : public Node {
public:
    /// A new autoreleased layer, or null.
    static Layer* create();
    bool init() override;

protected:
    Layer() = default;
};

/// The root of a node tree that the frame driver runs; its content size is the window size.
class Scene : public Node {
public:
    /// A new autoreleased scene, or null.
    static Scene* create();
    bool init() override;
    Scene* getScene() override { return this; }

protected:
    Scene() = default;
};

}  // namespace eng
