// Nodes: drawing order, tags, transforms, removal and clean-up, running state, scheduled
// updates and drawing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "EngineTest.h"
#include "Probes.h"
#include "eng/Action.h"
#include "eng/FrameDriver.h"
#include "eng/Node.h"
#include "eng/Renderer.h"

namespace {

using eng::Node;
using eng::Vec2;
using enginetest::only;
using enginetest::Trace;
using enginetest::TraceNode;

// The trace outlives TearDown, where the last nodes of a test may die.
class NodeTest : public sltest::EngineTest {
protected:
    Trace trace;
};

// A running scene draws its nodes in each frame, which would bury the lines about updates and
// removal. Any line containing " draw" is dropped, so a node's name must not contain that text.
Trace withoutDraws(const Trace& trace) {
    Trace out;
    for (const std::string& line : trace) {
        if (line.find(" draw") == std::string::npos) out.push_back(line);
    }
    return out;
}

// Names in the order of getChildren, which is the sorted order and not the order of adding.
std::vector<std::string> names(const Node* parent) {
    std::vector<std::string> out;
    for (const Node* child : parent->getChildren()) out.push_back(child->getName());
    return out;
}

// The order set here counts when the child is added with the one-argument addChild. The forms with
// an explicit order use their own argument instead.
Node* named(const std::string& name, int z = 0) {
    Node* node = Node::create();
    node->setName(name);
    node->setLocalZOrder(z);
    return node;
}

/// Runs `scene` as the frame driver's scene and returns it.
eng::Scene* runScene() {
    eng::Scene* scene = eng::Scene::create();
    eng::FrameDriver::instance().runWithScene(scene);
    return scene;
}

// --- children -------------------------------------------------------------------

TEST_F(NodeTest, ChildrenAreSortedByOrderAndKeepArrivalOrderAmongEquals) {
    // Nothing else owns this parent, so a RefPtr keeps it, and through it the children, alive for
    // the whole test.
    eng::RefPtr<Node> parent(Node::create());
    parent->addChild(named("a"), 0);
    parent->addChild(named("b"), -1);
    parent->addChild(named("c"), 0);
    parent->addChild(named("d"), 2);
    parent->addChild(named("e"), -1);
    parent->addChild(named("f", 2));  // the one-argument form takes the child's own order
    // Order -1 holds b and e, 0 holds a and c, 2 holds d and f, each pair in order of arrival.
    EXPECT_EQ(names(parent.get()), (std::vector<std::string>{"b", "e", "a", "c", "d", "f"}));

    // A new order re-sorts stably: among equals the original arrival still decides.
    parent->getChildren()[3]->setLocalZOrder(-1);  // "c"
    EXPECT_EQ(names(parent.get()), (std::vector<std::string>{"b", "c", "e", "a", "d", "f"}));
    parent->getChildren()[0]->setLocalZOrder(5);  // "b"
    EXPECT_EQ(names(parent.get()), (std::vector<std::string>{"c", "e", "a", "d", "f", "b"}));
}

TEST_F(NodeTest, TagsFindTheFirstChildWithTheTag) {
    eng::RefPtr<Node> parent(Node::create());
    parent->addChild(named("x"), 0, 7);
    parent->addChild(named("y"), -5, 7);  // draws first, so it is the first child with tag 7
    parent->addChild(named("z"), 0, 9);
    parent->addChild(named("untagged"));
    ASSERT_NE(parent->getChildByTag(7), nullptr);
    EXPECT_EQ(parent->getChildByTag(7)->getName(), "y");
    EXPECT_EQ(parent->getChildByTag(9)->getName(), "z");
    EXPECT_EQ(parent->getChildByTag(8), nullptr);
    EXPECT_EQ(parent->getChildByTag(eng::kInvalidTag), nullptr) << "untagged children are not found by tag";

    // Two children carry tag 7 and one goes: y, the first in sorted order. The next lookup then
    // finds x.
    parent->removeChildByTag(7);
    EXPECT_EQ(parent->getChildByTag(7)->getName(), "x");
    sltest::LogLines log;
    parent->removeChildByTag(42);
    EXPECT_TRUE(log.contains("no child with tag 42"));
    // Four were added and one removed. The failed removal of tag 42 logs and changes nothing.
    EXPECT_EQ(parent->getChildrenCount(), 3u);
}

TEST_F(NodeTest, AddChildRefusesNullSecondParentsAndCycles) {
    sltest::LogLines log;
    eng::RefPtr<Node> a(named("a")), b(named("b"));
    Node* child = named("child");
    a->addChild(child);
    // The second parent is refused rather than the child moved, so it stays with `a` and `b` stays
    // empty.
    b->addChild(child);
    EXPECT_EQ(child->getParent(), a.get());
    EXPECT_EQ(b->getChildrenCount(), 0u);
    EXPECT_TRUE(log.contains("already has a parent"));

    // If this were accepted, a walk up the parents, such as the one getScene makes, would go round
    // for ever.
    child->addChild(a.get());  // a is the child's parent: a cycle
    eng::RefPtr<Node> lone(named("lone"));
    // Adding a node to itself is the shortest cycle and gets the same message, which makes two in
    // the log.
    lone->addChild(lone.get());
    EXPECT_EQ(child->getChildrenCount(), 0u);
    EXPECT_EQ(lone->getChildrenCount(), 0u);
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_EQ(log.count("own descendant"), 2u);

    // One call for each form of addChild. Each must log exactly once, so a form that forwards to
    // another must not report the null twice. The one child left is the one added at the start.
    a->addChild(nullptr);
    a->addChild(nullptr, 3);
    a->addChild(nullptr, 3, 4);
    EXPECT_EQ(a->getChildrenCount(), 1u);
    EXPECT_EQ(log.count("null child"), 3u);
}

// A node that sees every addition through the two-argument overload.
class RoutingNode : public Node {
public:
    static RoutingNode* create() { return eng::autoreleased(new RoutingNode()); }
    using Node::addChild;
    // Overriding one overload hides the others of that name, which is why the base's are brought
    // back above. The call to Node::addChild does the real work; without it the child would be
    // noted but not attached.
    void addChild(Node* child, int z) override {
        routed.push_back(z);
        Node::addChild(child, z);
    }
    std::vector<int> routed;
};

TEST_F(NodeTest, EveryAddChildFormGoesThroughTheVirtualTwoArgumentOne) {
    eng::RefPtr<RoutingNode> parent(RoutingNode::create());
    // Calls through a Node pointer choose among Node's own overloads. Control can reach
    // RoutingNode only if those forms call the virtual one.
    Node* base = parent.get();
    // Gives no order, so the child's own 4 must be passed on.
    base->addChild(named("one", 4));
    // The two-argument form has no room for the tag, so the lookup of tag 11 below checks that it
    // is not lost on the way.
    base->addChild(named("two"), 5, 11);
    base->addChild(named("three"), 6);
    EXPECT_EQ(parent->routed, (std::vector<int>{4, 5, 6}));
    EXPECT_EQ(parent->getChildByTag(11)->getName(), "two");
}

// --- transforms -------------------------------------------------------------------

struct TransformCase {
    // Names the row in a failure message, as the fields after it are plain numbers.
    const char* what;
    Vec2 anchor;
    eng::Size size;
    Vec2 position;
    float rotation, scaleX, scaleY;
    Vec2 local, expected;  // a local point and where it lands in the parent
};

TEST_F(NodeTest, NodeToParentMapsLocalPointsAsAnchorPositionRotationAndScaleSay) {
    // A local point has anchor times size taken off, is scaled, turned clockwise and then moved by
    // the position. For "rotation turns about the anchor", (100, 25) less (50, 25) is (50, 0),
    // which a quarter turn makes (0, -50). For "scale then rotate", (1, 0) grows to (2, 0) and
    // turns to (0, -2); turning first would give (0, -1).
    const TransformCase cases[] = {
        {"identity", {0, 0}, {100, 50}, {0, 0}, 0, 1, 1, {10, 20}, {10, 20}},
        {"position only", {0, 0}, {100, 50}, {30, 40}, 0, 1, 1, {10, 20}, {40, 60}},
        {"centre anchor sits on the position",
         {0.5f, 0.5f},
         {100, 50},
         {200, 300},
         0,
         1,
         1,
         {50, 25},
         {200, 300}},
        {"local origin is the bottom-left", {0.5f, 0.5f}, {100, 50}, {200, 300}, 0, 1, 1, {0, 0}, {150, 275}},
        {"top-right anchor", {1, 1}, {100, 50}, {0, 0}, 0, 1, 1, {0, 0}, {-100, -50}},
        {"90 degrees is clockwise: +x goes to -y", {0, 0}, {10, 10}, {0, 0}, 90, 1, 1, {10, 0}, {0, -10}},
        {"90 degrees is clockwise: +y goes to +x", {0, 0}, {10, 10}, {0, 0}, 90, 1, 1, {0, 10}, {10, 0}},
        {"rotation turns about the anchor", {0.5f, 0.5f}, {100, 50}, {0, 0}, 90, 1, 1, {100, 25}, {0, -50}},
        {"180 degrees", {0, 0}, {10, 10}, {5, 5}, 180, 1, 1, {10, 0}, {-5, 5}},
        {"-90 degrees is anticlockwise", {0, 0}, {10, 10}, {0, 0}, -90, 1, 1, {10, 0}, {0, 10}},
        {"separate scales", {0, 0}, {10, 10}, {0, 0}, 0, 2, 3, {10, 10}, {20, 30}},
        {"scale about the anchor", {1, 1}, {10, 10}, {100, 100}, 0, 2, 2, {0, 0}, {80, 80}},
        {"mirrored", {0.5f, 0.5f}, {10, 10}, {50, 50}, 0, -1, 1, {0, 5}, {55, 50}},
        {"scale then rotate", {0, 0}, {10, 10}, {0, 0}, 90, 2, 1, {1, 0}, {0, -2}},
    };
    for (const TransformCase& c : cases) {
        SCOPED_TRACE(c.what);
        eng::RefPtr<Node> node(Node::create());
        node->setAnchorPoint(c.anchor);
        node->setContentSize(c.size);
        node->setPosition(c.position);
        node->setRotation(c.rotation);
        node->setScale(c.scaleX, c.scaleY);
        Vec2 got = node->nodeToParentTransform().apply(c.local);
        // A tolerance is needed because the sine and cosine of 90 or 180 degrees do not come out
        // exactly in floats.
        EXPECT_NEAR(got.x, c.expected.x, 1e-3f);
        EXPECT_NEAR(got.y, c.expected.y, 1e-3f);
        // Without a parent, world and parent space are the same.
        Vec2 world = node->convertToWorldSpace(c.local);
        EXPECT_NEAR(world.x, c.expected.x, 1e-3f);
        EXPECT_NEAR(world.y, c.expected.y, 1e-3f);
    }
}

// The transform is remembered between changes: every setter must make it be worked out again.
TEST_F(NodeTest, TheTransformFollowsEveryChangeMadeAfterItWasRead) {
    // `apply` is a plain function pointer, so the lambdas in the table must capture nothing. The
    // node comes in as the argument.
    struct Change {
        const char* what;
        void (*apply)(Node&);
    };
    // The changes pile up on one node, so each row starts from the state the row before left. The
    // order matters: "rotation back to none" moves the node only because an earlier row turned it
    // by 33 degrees.
    const Change changes[] = {
        {"position", [](Node& n) { n.setPosition(Vec2(30, -40)); }},
        {"position as x and y", [](Node& n) { n.setPosition(-7, 12); }},
        {"content size",
         [](Node& n) {
             n.setContentSize({64, 32});
         }},
        {"anchor",
         [](Node& n) {
             n.setAnchorPoint({0.25f, 0.75f});
         }},
        {"rotation", [](Node& n) { n.setRotation(33); }},
        {"both scales", [](Node& n) { n.setScale(1.5f); }},
        {"scales apart", [](Node& n) { n.setScale(2, -0.5f); }},
        {"x scale", [](Node& n) { n.setScaleX(3); }},
        {"y scale", [](Node& n) { n.setScaleY(0.25f); }},
        {"rotation back to none", [](Node& n) { n.setRotation(0); }},
    };
    eng::RefPtr<Node> parent(Node::create());
    Node* node = Node::create();
    node->setAnchorPoint({0.5f, 0.5f});  // so that anchor and content size each move it
    node->setContentSize({10, 10});
    parent->addChild(node);
    // The parent is moved and scaled so that the world transform differs from the local one and
    // has to be kept up to date as well.
    parent->setPosition(5, 6);
    parent->setScale(2);
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        // These two reads make the node work out and remember its transforms before the change.
        // Without them a setter that forgot to mark the transform as stale would go unnoticed.
        const eng::AffineTransform before = node->nodeToParentTransform();
        const Vec2 worldBefore = node->convertToWorldSpace(Vec2(10, 10));
        c.apply(*node);
        // A node built afresh with the same state says what the transform must be now.
        eng::RefPtr<Node> fresh(Node::create());
        // All state is set before the first read, so the fresh node has no older transform to fall
        // back on.
        fresh->setAnchorPoint(node->getAnchorPoint());
        fresh->setContentSize(node->getContentSize());
        fresh->setPosition(node->getPosition());
        fresh->setRotation(node->getRotation());
        fresh->setScale(node->getScaleX(), node->getScaleY());
        const eng::AffineTransform want = fresh->nodeToParentTransform();
        const eng::AffineTransform got = node->nodeToParentTransform();
        // Exact comparison, not a tolerance: both nodes work from the same values by the same
        // steps, so even the last bit should agree.
        EXPECT_EQ(got.a, want.a);
        EXPECT_EQ(got.b, want.b);
        EXPECT_EQ(got.c, want.c);
        EXPECT_EQ(got.d, want.d);
        EXPECT_EQ(got.tx, want.tx);
        EXPECT_EQ(got.ty, want.ty);
        // Guards the table itself. A row that left the node as it was would pass the comparisons
        // above even with a stale transform.
        const bool changed = got.a != before.a || got.b != before.b || got.c != before.c ||
                             got.d != before.d || got.tx != before.tx || got.ty != before.ty;
        EXPECT_TRUE(changed) << "the change should move the node";
        const Vec2 world = node->convertToWorldSpace(Vec2(10, 10));
        // The node's own transform is applied to the point first and the parent's second, so the
        // parent stands on the left of concat.
        const Vec2 wantWorld = parent->nodeToParentTransform().concat(want).apply(Vec2(10, 10));
        EXPECT_EQ(world.x, wantWorld.x);
        EXPECT_EQ(world.y, wantWorld.y);
        // One differing coordinate is enough, since a change may move the point along a single
        // axis.
        EXPECT_TRUE(world.x != worldBefore.x || world.y != worldBefore.y);
    }
    // A change of the parent reaches the child's world transform too.
    const Vec2 before = node->convertToWorldSpace(Vec2(1, 1));
    parent->setPosition(50, 60);
    const Vec2 after = node->convertToWorldSpace(Vec2(1, 1));
    // The parent goes from (5, 6) to (50, 60). The child's own part is the same before and after
    // and cancels out, leaving 45 and 54.
    EXPECT_FLOAT_EQ(after.x - before.x, 45);
    EXPECT_FLOAT_EQ(after.y - before.y, 54);
}

TEST_F(NodeTest, WorldTransformGoesThroughEveryAncestorAndRoundTrips) {
    eng::RefPtr<Node> root(Node::create());
    Node* middle = Node::create();
    Node* leaf = Node::create();
    root->setPosition(100, 100);
    root->setRotation(90);
    middle->setPosition(10, 0);  // (10, 0) under a clockwise quarter turn is (0, -10)
    middle->setScale(2);
    leaf->setPosition(0, 5);  // scaled to (0, 10), then turned to (10, 0)
    root->addChild(middle);
    middle->addChild(leaf);

    // The quarter turn makes (10, 0) into (0, -10), and the root's (100, 100) brings that to (100,
    // 90).
    Vec2 middleOrigin = middle->getWorldOrigin();
    EXPECT_NEAR(middleOrigin.x, 100, 1e-3f);
    EXPECT_NEAR(middleOrigin.y, 90, 1e-3f);
    // In the root's space the leaf is at (10, 0) + 2 * (0, 5) = (10, 10). Turned clockwise that is
    // (10, -10), and with the root's position (110, 90).
    Vec2 leafOrigin = leaf->getWorldOrigin();
    EXPECT_NEAR(leafOrigin.x, 110, 1e-3f);
    EXPECT_NEAR(leafOrigin.y, 90, 1e-3f);

    // Awkward transforms all the way down; world → node must undo node → world.
    leaf->setAnchorPoint({0.3f, 0.7f});
    leaf->setContentSize({40, 25});
    leaf->setRotation(-33);
    leaf->setScale(0.5f, -1.5f);
    // A corner at the origin, the opposite corner and two points outside the content. The
    // conversion is plain arithmetic and does not stop at the node's edges.
    const Vec2 points[] = {{0, 0}, {40, 25}, {-7.5f, 13}, {1000, -250}};
    for (const Vec2& p : points) {
        Vec2 back = leaf->convertToNodeSpace(leaf->convertToWorldSpace(p));
        // The tolerance is ten times wider than in the one-way checks, since rounding adds up over
        // three levels and both directions.
        EXPECT_NEAR(back.x, p.x, 1e-2f);
        EXPECT_NEAR(back.y, p.y, 1e-2f);
    }
    // The other direction, starting from a world point: the two conversions must undo each other
    // whichever comes first.
    Vec2 world(123, 456);
    Vec2 again = leaf->convertToWorldSpace(leaf->convertToNodeSpace(world));
    EXPECT_NEAR(again.x, world.x, 1e-2f);
    EXPECT_NEAR(again.y, world.y, 1e-2f);
}

TEST_F(NodeTest, BoundingBoxIsTheContentInParentSpaceIncludingRotation) {
    eng::RefPtr<Node> node(Node::create());
    node->setContentSize({100, 50});
    node->setAnchorPoint({0.5f, 0.5f});
    node->setPosition(10, 20);
    eng::Rect box = node->getBoundingBox();
    // The anchor is the centre, so the box starts half a size before the position: 10 - 50 = -40
    // and 20 - 25 = -5.
    EXPECT_NEAR(box.origin.x, -40, 1e-3f);
    EXPECT_NEAR(box.origin.y, -5, 1e-3f);
    EXPECT_NEAR(box.size.width, 100, 1e-3f);
    EXPECT_NEAR(box.size.height, 50, 1e-3f);

    node->setRotation(90);
    node->setScale(2);
    box = node->getBoundingBox();
    // Doubled, the content is 200 x 100, and the quarter turn swaps the sides to 100 x 200. The
    // box is still centred on (10, 20), so it starts at (-40, -80).
    EXPECT_NEAR(box.origin.x, 10 - 50, 1e-3f);
    EXPECT_NEAR(box.origin.y, 20 - 100, 1e-3f);
    EXPECT_NEAR(box.size.width, 100, 1e-3f);
    EXPECT_NEAR(box.size.height, 200, 1e-3f);
}

// --- scene, running state, removal -------------------------------------------------

TEST_F(NodeTest, SceneQueryWalksUpAndScenesAndLayersCoverTheWindow) {
    eng::Scene* scene = eng::Scene::create();
    eng::Layer* layer = eng::Layer::create();
    Node* leaf = Node::create();
    scene->addChild(layer);
    layer->addChild(leaf);
    EXPECT_EQ(leaf->getScene(), scene);
    // The walk up starts at the node itself, so a scene is its own scene.
    EXPECT_EQ(scene->getScene(), scene);
    EXPECT_EQ(scene->getContentSize(), eng::Size(768, 1024));
    EXPECT_EQ(layer->getContentSize(), eng::Size(768, 1024));
    // Holds the leaf past its removal, because the next lines still ask it questions.
    eng::RefPtr<Node> keep(leaf);
    leaf->removeFromParent();
    // The walk now ends at a node without a parent that is no scene, which gives null.
    EXPECT_EQ(leaf->getScene(), nullptr);
}

TEST_F(NodeTest, RunningFollowsAttachmentToTheRunningScene) {
    eng::RefPtr<TraceNode> branch(TraceNode::create("branch", &trace));
    branch->addChild(TraceNode::create("leaf", &trace));
    // Having a parent is not enough: no ancestor is a running scene yet, so neither node has
    // entered.
    EXPECT_FALSE(branch->isRunning());

    eng::Scene* scene = runScene();
    EXPECT_TRUE(scene->isRunning());
    scene->addChild(branch.get());
    EXPECT_TRUE(branch->isRunning());
    EXPECT_TRUE(branch->getChildren()[0]->isRunning());
    // Attaching the branch starts all of it, and the leaf's line comes before its parent's.
    // Leaving keeps the same order, leaf first.
    EXPECT_EQ(trace, (Trace{"leaf enter", "branch enter"}));

    trace.clear();
    branch->removeFromParentAndCleanup(false);
    EXPECT_FALSE(branch->isRunning());
    EXPECT_FALSE(branch->getChildren()[0]->isRunning());
    EXPECT_EQ(trace, (Trace{"leaf exit", "branch exit"}));

    // A new running scene stops the old one.
    eng::RefPtr<eng::Scene> oldScene(scene);
    scene->addChild(branch.get());
    // Drops the enter lines of the second attachment, so that what remains comes from the change
    // of scene.
    trace.clear();
    runScene();
    EXPECT_FALSE(oldScene->isRunning());
    EXPECT_FALSE(branch->isRunning());
    EXPECT_EQ(trace, (Trace{"leaf exit", "branch exit"}));
}

TEST_F(NodeTest, RemovalWithCleanupStopsActionsAndUpdatesOfTheWholeBranchWithoutItKeepsThem) {
    for (bool cleanup : {true, false}) {
        SCOPED_TRACE(cleanup ? "with clean-up" : "without clean-up");
        trace.clear();
        eng::Scene* scene = runScene();
        eng::RefPtr<TraceNode> branch(TraceNode::create("branch", &trace));
        TraceNode* leaf = TraceNode::create("leaf", &trace);
        branch->addChild(leaf);
        scene->addChild(branch.get());
        for (Node* n : {static_cast<Node*>(branch.get()), static_cast<Node*>(leaf)}) {
            n->scheduleUpdate();
            // Ten seconds is far longer than the few frames run here, so the action cannot end by
            // itself and be mistaken for one that was removed.
            n->runAction(eng::MoveBy::create(10, {100, 0}));
        }
        runFrames(2);
        // Two nodes over two frames make four updates. An ASSERT, because the rest means nothing
        // if the updates never ran.
        ASSERT_EQ(only(trace, " update").size(), 4u);

        branch->removeFromParentAndCleanup(cleanup);
        auto& actions = driver().getActionManager();
        for (Node* n : {static_cast<Node*>(branch.get()), static_cast<Node*>(leaf)}) {
            // The schedule is a standing request and stays true on a detached node without
            // clean-up, even though no update is called meanwhile.
            EXPECT_EQ(n->isUpdateScheduled(), !cleanup);
            // The leaf is checked as well as the branch, since clean-up has to go down to the
            // descendants.
            EXPECT_EQ(actions.numberOfRunningActionsInTarget(n), cleanup ? 0u : 1u);
        }
        // Detached: no updates either way; re-attached, only the kept schedule resumes.
        trace.clear();
        runFrames(1);
        EXPECT_TRUE(only(trace, " update").empty());
        scene->addChild(branch.get());
        runFrames(1);
        // One frame gives one line for each of the two nodes if the schedule was kept, and none
        // after clean-up. Nothing schedules them a second time.
        EXPECT_EQ(only(trace, " update").size(), cleanup ? 0u : 2u);
    }
}

TEST_F(NodeTest, RemoveAllChildrenDetachesEveryChildAndReleasesIt) {
    eng::Scene* scene = runScene();
    for (const char* name : {"a", "b", "c"}) scene->addChild(TraceNode::create(name, &trace));
    // After a frame the scene is the children's one remaining owner. Without it they could outlive
    // removeAllChildren and the "dies" lines would be missing.
    runFrames(1);
    trace.clear();
    scene->removeAllChildren();
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    // Each child leaves the tree in order; the releases come once all have left.
    EXPECT_EQ(trace, (Trace{"a exit", "b exit", "c exit", "a dies", "b dies", "c dies"}));
}

TEST_F(NodeTest, ANodeMayRemoveItselfOrASiblingInsideItsExit) {
    eng::Scene* scene = runScene();
    // Kept by a RefPtr because the holder leaves the scene below and its children are looked at
    // afterwards.
    eng::RefPtr<Node> holder(Node::create());
    scene->addChild(holder.get());
    auto* first = TraceNode::create("first", &trace);
    auto* second = TraceNode::create("second", &trace);
    holder->addChild(first);
    holder->addChild(second);
    // Its exit is called while the holder goes through its children, so both removals change the
    // very list being walked.
    struct Remover : Node {
        Node* victim = nullptr;
        void onExit() override {
            Node::onExit();
            if (victim) victim->removeFromParent();
            removeFromParent();
        }
    };
    auto* remover = new Remover();
    // `second` stands before the remover in the list, so it has already exited when it is taken
    // out. The walk must cope with the list shrinking behind it.
    remover->victim = second;
    holder->addChild(eng::autoreleased(remover));
    // A frame passes so that the holder alone owns its children. Then a removal during the exit
    // really destroys `second`.
    runFrames(1);
    holder->removeFromParent();  // exits every child; the remover's exit removes two nodes
    EXPECT_EQ(holder->getChildrenCount(), 1u);
    EXPECT_EQ(holder->getChildren()[0], first);
    // `first` is still held by the holder, and the remover is no TraceNode and writes nothing, so
    // one line is left.
    EXPECT_EQ(only(trace, " dies"), Trace{"second dies"});
}

// --- scheduled updates --------------------------------------------------------------

TEST_F(NodeTest, ScheduledUpdateRunsOnlyWhileTheNodeIsRunning) {
    eng::RefPtr<TraceNode> node(TraceNode::create("n", &trace));
    // Scheduling before the node is attached is allowed and remembered. The updates start once the
    // node runs, without a second call.
    node->scheduleUpdate();
    EXPECT_TRUE(node->isUpdateScheduled());
    runFrames(2);
    EXPECT_TRUE(trace.empty()) << "not attached to the running scene";

    eng::Scene* scene = runScene();
    scene->addChild(node.get());
    trace.clear();
    runFrames(3);
    EXPECT_EQ(only(trace, " update"), (Trace{"n update", "n update", "n update"}));
    // The node gets the driver's fixed step as its time, not a measured one.
    EXPECT_FLOAT_EQ(node->lastDt, kFrameDt);

    node->unscheduleUpdate();
    trace.clear();
    runFrames(1);
    EXPECT_TRUE(only(trace, " update").empty());
}

TEST_F(NodeTest, UpdatesRunInSchedulingOrderAndChangesDuringThePassAreSafe) {
    eng::Scene* scene = runScene();
    auto* a = TraceNode::create("a", &trace);
    auto* b = TraceNode::create("b", &trace);
    auto* c = TraceNode::create("c", &trace);
    auto* late = TraceNode::create("late", &trace);
    for (Node* n :
         {static_cast<Node*>(a), static_cast<Node*>(b), static_cast<Node*>(c), static_cast<Node*>(late)})
        scene->addChild(n);
    runFrames(1);  // from now on only the scene holds them
    trace.clear();
    // Scheduled as c, a, b but added to the scene as a, b, c, so the trace can tell the order of
    // scheduling from the order of the children.
    c->scheduleUpdate();
    a->scheduleUpdate();
    b->scheduleUpdate();
    // a destroys b (its only owner is the scene) and schedules `late`; c removes itself.
    a->onUpdate = [&](float) {
        // `a` is updated again in the second frame, when b no longer exists. Clearing the pointer
        // here stops that call from touching a destroyed node.
        if (b) b->removeFromParent();
        b = nullptr;
        // Runs again in the second frame, when `late` is already scheduled. The last trace has a
        // single "late update", so scheduling twice adds no second entry.
        late->scheduleUpdate();
    };
    // The scene is the sole owner, so c is destroyed inside its own update. Nothing may use c
    // after this call.
    c->onUpdate = [&](float) { c->removeFromParent(); };
    runFrames(1);
    EXPECT_EQ(withoutDraws(trace), (Trace{"c update", "c exit", "c dies", "a update", "b exit", "b dies"}))
        << "b is gone before its turn; late starts next frame";
    trace.clear();
    runFrames(1);
    // b and c are gone for good, and `late`, scheduled during the pass before, now has its turn
    // after a.
    EXPECT_EQ(withoutDraws(trace), (Trace{"a update", "late update"}));
}

TEST_F(NodeTest, DestroyingAScheduledNodeLeavesNoDanglingEntry) {
    eng::Scene* scene = runScene();
    Node* node = TraceNode::create("n", &trace);
    scene->addChild(node);
    runFrames(1);  // from now on only the scene holds it
    trace.clear();
    node->scheduleUpdate();
    node->runAction(eng::MoveBy::create(1, {1, 1}));
    // Without clean-up both the schedule and the running action stay, and the action manager's
    // hold becomes the last one on the node.
    node->removeFromParentAndCleanup(false);  // still scheduled, then destroyed
    EXPECT_EQ(trace, (Trace{"n exit"})) << "the action manager holds it while it has actions";
    // Dropping the action drops that last hold, so the node dies inside this call while its update
    // is still scheduled.
    driver().getActionManager().removeAllActionsFromTarget(node);
    EXPECT_EQ(trace, (Trace{"n exit", "n dies"}));
    // The node no longer exists. The pointer serves only to ask whether the scheduler still has an
    // entry under that address.
    EXPECT_FALSE(driver().getScheduler().isScheduled(node));
    runFrames(2);  // would touch freed memory if the scheduler kept the pointer
    // The two lines are the exit and the death, so the two frames added nothing.
    EXPECT_EQ(trace.size(), 2u);
}

// --- drawing ------------------------------------------------------------------------

TEST_F(NodeTest, VisitDrawsNegativeOrdersThenItselfThenTheRestAndSkipsInvisibleBranches) {
    eng::Scene* scene = runScene();
    auto* parent = TraceNode::create("parent", &trace);
    scene->addChild(parent);
    parent->addChild(TraceNode::create("above", &trace), 1);
    parent->addChild(TraceNode::create("below", &trace), -1);
    parent->addChild(TraceNode::create("level", &trace), 0);
    auto* hidden = TraceNode::create("hidden", &trace);
    hidden->addChild(TraceNode::create("under hidden", &trace));
    // Its child is not hidden itself. It must stay undrawn because the visit skips the whole
    // branch.
    hidden->setVisible(false);
    // Order -2 would make it the first to draw, so a missed check would show at the head of the
    // trace.
    parent->addChild(hidden, -2);
    trace.clear();
    runFrames(1);
    // Below has -1 and comes before the parent. Level has 0 and comes after it, so a child with
    // the default order covers its parent.
    EXPECT_EQ(only(trace, " draw"), (Trace{"below draw", "parent draw", "level draw", "above draw"}));
}

TEST_F(NodeTest, DrawReceivesTheNodeToWorldTransform) {
    eng::Scene* scene = runScene();
    Node* holder = Node::create();
    holder->setPosition(50, 60);
    // The holder turns and the leaf scales, so a draw given just one of the two transforms would
    // miss the expected points.
    holder->setRotation(30);
    auto* leaf = TraceNode::create("leaf", &trace);
    leaf->setPosition(5, 7);
    leaf->setScale(3);
    holder->addChild(leaf);
    scene->addChild(holder);
    runFrames(1);
    eng::AffineTransform expected = leaf->nodeToWorldTransform();
    // The origin shows the translation alone. The second point is needed to see a wrong rotation
    // or scale.
    for (Vec2 p : {Vec2(0, 0), Vec2(10, -4)}) {
        EXPECT_NEAR(leaf->lastWorld.apply(p).x, expected.apply(p).x, 1e-3f);
        EXPECT_NEAR(leaf->lastWorld.apply(p).y, expected.apply(p).y, 1e-3f);
    }
}

}  // namespace
