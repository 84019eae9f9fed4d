// Node.cpp — the scene graph: children in drawing order, transforms, life cycle, drawing.
//
// Children are kept sorted by (local order, arrival stamp), so equal orders keep the order
// they were added in. A node is "running" between onEnter and onExit, i.e. while it hangs
// under the frame driver's running scene. Per-frame updates and actions go through the
// frame driver's Scheduler and ActionManager; a destroyed node removes itself from both.
// Depends on: eng/Node.h, eng/FrameDriver.h (Scheduler, ActionManager), eng/Action.h,
// eng/ShaderProgram.h (held program), eng/Platform.h (window size for scenes), eng/Log.h.
#include "eng/Node.h"

#include <algorithm>  // upper_bound, stable_sort, min, max

#include "eng/Action.h"         // runAction's argument
#include "eng/FrameDriver.h"    // scheduler, action manager, window size
#include "eng/Log.h"            // refused operations
#include "eng/ShaderProgram.h"  // RefPtr<ShaderProgram> needs the full type
#include "eng/Trig.h"  // the same sine and cosine in every build

namespace eng {

namespace {

constexpr float kDegreesToRadians = 3.14159265358979323846f / 180.0f;

}  // namespace

// --- creation ---------------------------------------------------------------------

Node::Node() = default;

bool Node::drawsBefore(const Node* a, const Node* b) {
    return a->localZOrder_ != b->localZOrder_ ? a->localZOrder_ < b->localZOrder_ : a->arrival_ < b->arrival_;
}

Node* Node::create() { return initAndAutorelease(new Node()); }

Node::~Node() {
    // The scheduler does not own its nodes: a node must leave it before its memory goes.
    // Actions retain their target, so a node that gets here normally has none left; the
    // call is a guard for targets released while the manager itself is being cleared.
    FrameDriver& driver = FrameDriver::instance();
    driver.getScheduler().unscheduleUpdate(this);
    driver.getActionManager().removeAllActionsFromTarget(this);
    for (Node* child : children_) {
        child->parent_ = nullptr;
        child->release();
    }
    children_.clear();
}

bool Node::init() { return true; }

// --- children ---------------------------------------------------------------------

void Node::addChild(Node* child) {
    if (!child) {
        log("Node::addChild: null child ignored");
        return;
    }
    addChild(child, child->localZOrder_);
}

void Node::addChild(Node* child, int localZOrder) { insertChild(child, localZOrder); }

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (!child) {
        log("Node::addChild: null child ignored");
        return;
    }
    child->setTag(tag);
    addChild(child, localZOrder);  // the virtual overload, so subclasses see every addition
}

void Node::insertChild(Node* child, int localZOrder) {
    if (!child) {
        log("Node::addChild: null child ignored");
        return;
    }
    if (child->parent_) {
        log("Node::addChild: the child already has a parent");
        return;
    }
    for (const Node* up = this; up; up = up->parent_) {
        if (up == child) {
            log("Node::addChild: a node cannot become its own descendant");
            return;
        }
    }
    child->retain();
    child->parent_ = this;
    child->localZOrder_ = localZOrder;
    child->arrival_ = ++childStamp_;
    // The newest stamp is the largest, so the child goes after every sibling of equal order.
    auto at = std::upper_bound(children_.begin(), children_.end(), child, &Node::drawsBefore);
    children_.insert(at, child);
    child->transformDirty();
    if (running_ && !child->running_) child->onEnter();
}

void Node::sortChildren() { std::stable_sort(children_.begin(), children_.end(), &Node::drawsBefore); }

void Node::setLocalZOrder(int z) {
    if (localZOrder_ == z) return;
    localZOrder_ = z;
    if (parent_) parent_->sortChildren();
}

Node* Node::getChildByTag(int tag) const {
    if (tag == kInvalidTag) return nullptr;  // untagged children are not found by tag
    for (Node* child : children_) {
        if (child->tag_ == tag) return child;
    }
    return nullptr;
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->parent_ != this) return;
    detachChild(child, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    Node* child = getChildByTag(tag);
    if (!child) {
        log("Node::removeChildByTag: no child with tag %d", tag);
        return;
    }
    detachChild(child, cleanup);
}

void Node::removeAllChildren(bool cleanup) {
    // A snapshot, because onExit/cleanup overrides may add or remove siblings meanwhile.
    std::vector<RefPtr<Node>> snapshot(children_.begin(), children_.end());
    for (const RefPtr<Node>& child : snapshot) {
        if (child->parent_ == this) detachChild(child.get(), cleanup);
    }
    // Released here, in drawing order as the destructor releases them: left to the vector,
    // the order would be the standard library's (libc++ destroys back to front), so the
    // children would die in another order on another platform.
    for (RefPtr<Node>& child : snapshot) child.reset();
}

void Node::removeFromParent() { removeFromParentAndCleanup(true); }

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::detachChild(Node* child, bool cleanup) {
    RefPtr<Node> keep(child);  // alive until the detachment is complete
    if (child->running_) child->onExit();
    if (cleanup) child->cleanup();
    // onExit overrides may already have detached it; only the first detachment counts.
    if (child->parent_ != this) return;
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) children_.erase(it);
    child->parent_ = nullptr;
    child->transformDirty();  // it is no longer where its parent put it
    child->release();  // the reference the parent held
}

Scene* Node::getScene() { return parent_ ? parent_->getScene() : nullptr; }

void Node::setShaderProgram(ShaderProgram* program) { program_ = program; }

// --- transform --------------------------------------------------------------------

const AffineTransform& Node::nodeToParentTransform() const {
    if (!localTransformStale_) return localTransform_;
    // parent = translate(position) · rotate(clockwise) · scale · translate(−anchor in points)
    // Most nodes never turn: no trigonometry for them (cos 0 and sin 0 are exactly 1 and 0).
    float c = 1, s = 0;
    if (rotation_ != 0) {
        const float radians = rotation_ * kDegreesToRadians;
        c = eng::cosine(radians), s = eng::sine(radians);
    }
    AffineTransform& t = localTransform_;
    t.a = c * scaleX_;
    t.b = -s * scaleX_;
    t.c = s * scaleY_;
    t.d = c * scaleY_;
    const float ax = anchor_.x * contentSize_.width, ay = anchor_.y * contentSize_.height;
    t.tx = position_.x - (t.a * ax + t.c * ay);
    t.ty = position_.y - (t.b * ax + t.d * ay);
    localTransformStale_ = false;
    return t;
}

AffineTransform Node::nodeToWorldTransform() const {
    AffineTransform t = nodeToParentTransform();
    for (const Node* up = parent_; up; up = up->parent_) t = up->nodeToParentTransform().concat(t);
    return t;
}

AffineTransform Node::worldToNodeTransform() const { return nodeToWorldTransform().inverse(); }

Vec2 Node::convertToWorldSpace(const Vec2& local) const { return nodeToWorldTransform().apply(local); }

Vec2 Node::convertToNodeSpace(const Vec2& world) const { return worldToNodeTransform().apply(world); }

Rect Node::getBoundingBox() const {
    const AffineTransform t = nodeToParentTransform();
    const float w = contentSize_.width, h = contentSize_.height;
    const Vec2 corners[4] = {t.apply({0, 0}), t.apply({w, 0}), t.apply({0, h}), t.apply({w, h})};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

// --- per-frame work ---------------------------------------------------------------

void Node::scheduleUpdate() { FrameDriver::instance().getScheduler().scheduleUpdate(this); }

void Node::unscheduleUpdate() { FrameDriver::instance().getScheduler().unscheduleUpdate(this); }

bool Node::isUpdateScheduled() const { return FrameDriver::instance().getScheduler().isScheduled(this); }

void Node::update(float) {}

Action* Node::runAction(Action* action) {
    if (!action) {
        log("Node::runAction: null action ignored");
        return nullptr;
    }
    // Actions advance whether or not the node is running: a node being built off-screen
    // can already be fading in. Pausing is the ActionManager's business.
    FrameDriver::instance().getActionManager().addAction(action, this, false);
    return action;
}

void Node::stopAllActions() { FrameDriver::instance().getActionManager().removeAllActionsFromTarget(this); }

void Node::cleanup() {
    RefPtr<Node> keep(this);  // stopping actions drops the manager's reference
    stopAllActions();
    unscheduleUpdate();
    std::vector<RefPtr<Node>> snapshot(children_.begin(), children_.end());
    for (const RefPtr<Node>& child : snapshot) child->cleanup();
}

void Node::onEnter() {
    running_ = true;
    std::vector<RefPtr<Node>> snapshot(children_.begin(), children_.end());
    for (const RefPtr<Node>& child : snapshot) {
        if (child->parent_ == this && !child->running_) child->onEnter();
    }
}

void Node::onExit() {
    running_ = false;
    std::vector<RefPtr<Node>> snapshot(children_.begin(), children_.end());
    for (const RefPtr<Node>& child : snapshot) {
        if (child->parent_ == this && child->running_) child->onExit();
    }
}

// --- drawing ----------------------------------------------------------------------

void Node::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!visible_) return;
    const AffineTransform toWorld = parentToWorld.concat(nodeToParentTransform());
    size_t i = 0;
    for (; i < children_.size() && children_[i]->localZOrder_ < 0; ++i)
        children_[i]->visit(renderer, toWorld);
    draw(renderer, toWorld);
    for (; i < children_.size(); ++i) children_[i]->visit(renderer, toWorld);
}

void Node::draw(Renderer&, const AffineTransform&) {}

// --- Layer and Scene ----------------------------------------------------------------

Layer* Layer::create() { return initAndAutorelease(new Layer()); }

bool Layer::init() {
    if (!Node::init()) return false;
    setContentSize(FrameDriver::instance().getWinSize());  // a layer covers the window
    return true;
}

Scene* Scene::create() { return initAndAutorelease(new Scene()); }

bool Scene::init() {
    if (!Node::init()) return false;
    setContentSize(FrameDriver::instance().getWinSize());
    return true;
}

}  // namespace eng
