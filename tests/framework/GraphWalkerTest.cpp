// Path movement and graph walking: the walk step, paths planned on a grid with their
// markers, all-pairs routes on chain and disconnected graphs, and walking node to node.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FacilityTest.h"
#include "eng/Node.h"
#include "eng/SpriteBatch.h"
#include "facilities/vlAStarPathFinder.h"
#include "framework/vlGameScene.h"
#include "facilities/vlGraphWalker.h"
#include "facilities/vlMovable.h"
#include "services/DictionaryFromFile.h"

namespace {

// A movable that writes down the points it reaches.
class Mover : public vlMovable {
public:
    // The mover comes back autoreleased, so it must go into a scene or a RefPtr before the next
    // pool drain.
    static Mover* make() {
        return eng::initAndAutorelease(new Mover(), [](Mover* m) { return m->init(nullptr); });
    }
    // The point is recorded before the hook runs, so a hook that replaces the path cannot lose the
    // step that triggered it.
    void pathStep(eng::Vec2 point) override {
        steps.push_back(point);
        if (onStep) onStep(point);
    }
    std::vector<eng::Vec2> steps;
    std::function<void(eng::Vec2)> onStep;
};

// A walker that writes down the nodes it reaches and its completions.
class Walker : public vlGraphWalker {
public:
    static Walker* make(const std::string& graphFile) {
        eng::Dictionary* description = DictionaryFromFile(graphFile);
        return eng::initAndAutorelease(new Walker(), [&](Walker* w) { return w->init(description); });
    }
    // Arrivals are found by comparing the current node before and after the base update. At most
    // one node is recorded per update, and a jump by setToNode() between updates is not recorded.
    void update(float dt) override {
        const int before = getCurrentNode();
        vlGraphWalker::update(dt);
        if (getCurrentNode() != before) visited.push_back(getCurrentNode());
    }
    // The position is copied at the moment of the call, so a completion reported before the
    // arrival would show up as a wrong completedAt.
    void pathComplited() override {
        ++completions;
        completedAt = getPosition();
    }
    std::vector<int> visited;
    int completions = 0;
    eng::Vec2 completedAt{-1, -1};
};

// Marker layers (sprite batches) under a node.
std::vector<eng::SpriteBatch*> markerLayers(eng::Node* node) {
    std::vector<eng::SpriteBatch*> layers;
    for (eng::Node* child : node->getChildren()) {
        if (auto* layer = dynamic_cast<eng::SpriteBatch*>(child)) layers.push_back(layer);
    }
    return layers;
}

// Fixture that owns the scene and, where a test asks for one, the grid. Tests advance time only
// through step(), so each distance walked is speed × dt × count.
class WalkTest : public sltest::FacilityTest {
protected:
    void SetUp() override {
        FacilityTest::SetUp();
        scene = vlGameScene::create();
        // Node positions in the graph files are scaled by the world size: node 1 of chain.plist
        // reads (30, 50) and stands at (300, 500) in this world.
        scene->setWorldSize(eng::Size(1000, 1000));
    }
    void TearDown() override {
        // The scene holds a bare pointer to the finder, so it is released first, and both go
        // before the base fixture is torn down.
        scene.reset();
        finder.reset();
        FacilityTest::TearDown();
    }
    // One scene step of `dt`, then the end-of-frame release.
    void step(float dt = 0.1f, int count = 1) {
        // A count of 0 does nothing at all, while a dt of 0 still runs an update and a drain,
        // which is what add() relies on.
        for (int i = 0; i < count; ++i) {
            scene->update(dt);
            eng::AutoreleasePool::instance().drain();
        }
    }
    template <class T>
    T* add(T* object) {
        // The object joins the scene before step() drains the pool, otherwise an autoreleased
        // object would have no other owner at that point.
        scene->addGameObject(object);
        step(0);  // admitted
        return object;
    }
    // A 8 × 8 open grid of 10 × 10 tiles for the scene.
    void useGrid(const std::string& map = "open8.map") {
        // The fixture keeps ownership and the scene only borrows the pointer. Tiles count from the
        // origin, so the point (50, 30) lies in tile (5, 3).
        finder = std::make_unique<vlAStarPathFinder>(map, 8, 8, 10, 10, eng::Vec2());
        scene->setPathFinder(finder.get());
    }

    eng::RefPtr<vlGameScene> scene;
    std::unique_ptr<vlAStarPathFinder> finder;
};

// --- vlMovable ---------------------------------------------------------------------------

TEST_F(WalkTest, StepsTowardsThePointAndLandsOnItWhenCloserThanAStep) {
    Mover* m = add(Mover::make());
    m->setSpeed(100);
    m->setPosition(0, 0);
    m->moveTo(27, 36);  // no grid: straight there, 45 away
    ASSERT_EQ(m->getPath().size(), 1u);
    EXPECT_FALSE(m->getPath()[0].marker);
    EXPECT_TRUE(m->isWalk());
    step(0.1f);
    // A step is 100 × 0.1 = 10 long and the direction is (27, 36) / 45 = (0.6, 0.8), which gives
    // (6, 8).
    EXPECT_NEAR(m->getPositionX(), 6, 1e-4);
    EXPECT_NEAR(m->getPositionY(), 8, 1e-4);
    step(0.1f, 3);
    // Four steps have covered 40 of the 45, so the mover is at (24, 32) and no point has been
    // reported yet.
    EXPECT_TRUE(m->steps.empty());
    EXPECT_NEAR(m->getPositionX(), 24, 1e-4);
    step(0.1f);  // 5 away, the step is 10: there
    EXPECT_EQ(m->getPosition(), eng::Vec2(27, 36));
    EXPECT_FALSE(m->isWalk());
    ASSERT_EQ(m->steps.size(), 1u);
    EXPECT_EQ(m->steps[0], eng::Vec2(27, 36));
    step(0.1f, 3);
    EXPECT_EQ(m->steps.size(), 1u) << "at rest";
}

// pathStep is told of the point before the mover is put on it: it still stands where its last
// step left it, so a walker can tell where it came from.
TEST_F(WalkTest, PathStepComesBeforeTheMoverIsPutOnThePoint) {
    Mover* m = add(Mover::make());
    m->setSpeed(100);
    m->setPosition(0, 0);
    std::vector<eng::Vec2> standingAt;
    m->onStep = [m, &standingAt](eng::Vec2) { standingAt.push_back(m->getPosition()); };
    m->setPath({PathMapCoord{0, 25, nullptr}, PathMapCoord{0, 31, nullptr}});
    step(0.1f, 2);  // 10, then 20 up
    step(0.1f);     // 5 away: the first point is reached
    ASSERT_EQ(standingAt.size(), 1u);
    EXPECT_NEAR(standingAt[0].y, 20, 1e-4);
    EXPECT_EQ(m->getPosition(), eng::Vec2(0, 25));
    step(0.1f);  // 6 away: the second
    ASSERT_EQ(standingAt.size(), 2u);
    EXPECT_EQ(standingAt[1], eng::Vec2(0, 25));
    EXPECT_EQ(m->getPosition(), eng::Vec2(0, 31));
}

TEST_F(WalkTest, AMoveOfNoLengthArrivesAtOnce) {
    Mover* m = add(Mover::make());
    m->setPosition(20, 20);
    // At speed 0 the step is as long as the distance left, both 0, so arrival has to include
    // equality and must not depend on a direction, which a zero length does not have.
    for (float speed : {0.0f, 50.0f}) {
        m->setSpeed(speed);
        m->moveTo(20, 20);
        step(0.1f);
        EXPECT_FALSE(m->isWalk()) << speed;
        EXPECT_EQ(m->getPosition(), eng::Vec2(20, 20)) << speed;
    }
    EXPECT_EQ(m->steps.size(), 2u);
    // With no time passing, a point elsewhere is not reached and nothing moves.
    m->moveTo(40, 20);
    // The speed is still 50 from the loop, so it is dt alone that makes this step 0 long, with 20
    // left to go.
    step(0);
    EXPECT_EQ(m->getPosition(), eng::Vec2(20, 20));
    EXPECT_TRUE(m->isWalk());
}

TEST_F(WalkTest, APathSetFromPathStepIsFollowed) {
    Mover* m = add(Mover::make());
    m->setSpeed(1000);
    // The hook replaces the path while the mover is still handling its first point. The old second
    // point (20, 0) must then never be reported.
    m->onStep = [m](eng::Vec2 p) {
        if (p == eng::Vec2(10, 0)) m->setPath({PathMapCoord{10, 50, nullptr}});
    };
    m->setPath({PathMapCoord{10, 0, nullptr}, PathMapCoord{20, 0, nullptr}});
    // A step of 100 covers either leg, so two steps reach the two points and the third shows that
    // nothing is left over from the old path.
    step(0.1f, 3);
    ASSERT_EQ(m->steps.size(), 2u);
    EXPECT_EQ(m->steps[1], eng::Vec2(10, 50));
    EXPECT_EQ(m->getPosition(), eng::Vec2(10, 50));
}

TEST_F(WalkTest, OnAGridTheRouteIsPlannedAndEveryPointMarked) {
    useGrid();
    Mover* m = add(Mover::make());
    m->setSpeed(1000);
    m->moveTo(50, 30);  // from tile (0, 0) to tile (5, 3)
    // This is a reference to the mover's live path, so the sizes checked further down shrink as
    // points are reached.
    const auto& path = m->getPath();
    const std::vector<PathTileCoord> route = finder->FindPath({0, 0}, {5, 3});
    ASSERT_EQ(path.size(), route.size() + 1) << "the route, then the goal tile itself";
    for (size_t i = 0; i < route.size(); ++i) {
        EXPECT_EQ(eng::Vec2(path[i].x, path[i].y), finder->getMapPos(route[i])) << i;
    }
    EXPECT_EQ(eng::Vec2(path.back().x, path.back().y), eng::Vec2(50, 30));

    // These are bare pointers that stay valid only while the layer is in the scene, which is why
    // the final check searches again.
    const auto layers = markerLayers(scene.get());
    ASSERT_EQ(layers.size(), 1u);
    EXPECT_EQ(layers[0]->getLocalZOrder(), 10);
    EXPECT_FALSE(path[0].marker) << "the start is where the walker stands";
    EXPECT_EQ(layers[0]->getChildrenCount(), path.size() - 1);
    for (size_t i = 1; i < path.size(); ++i) {
        ASSERT_TRUE(path[i].marker) << i;
        EXPECT_EQ(path[i].marker->getParent(), layers[0]);
        EXPECT_EQ(path[i].marker->getPosition(), eng::Vec2(path[i].x, path[i].y));
        EXPECT_EQ(path[i].marker->getScale(), 0.5f);
        EXPECT_EQ(path[i].marker->getLocalZOrder(), 2);
    }

    // Each point reached takes its marker; the last one takes the layer.
    const size_t points = path.size();
    // The step is 1000 × 0.001 = 1 long. The first point lies at distance 0 and is dropped, so the
    // path loses an entry while the marker count stays the same.
    step(0.001f);  // the start, which has no marker
    step(0.001f);  // under way
    EXPECT_EQ(path.size(), points - 1);
    EXPECT_EQ(layers[0]->getChildrenCount(), points - 1);
    // A step of 100 could cover several tiles, yet only one point goes: a step ends at the point
    // it reaches and the rest of its length is not carried over.
    step(0.1f);  // the next point
    EXPECT_EQ(path.size(), points - 2);
    EXPECT_EQ(layers[0]->getChildrenCount(), points - 2);
    step(0.1f, 20);
    EXPECT_FALSE(m->isWalk());
    EXPECT_EQ(m->getPosition(), eng::Vec2(50, 30));
    EXPECT_TRUE(markerLayers(scene.get()).empty());
}

TEST_F(WalkTest, ASecondMoveTakesTheFirstMovesMarkersAway) {
    useGrid();
    Mover* m = add(Mover::make());
    m->setSpeed(10);
    // Before the walk has begun (the start has no marker) and under way.
    for (int steps : {0, 3}) {
        m->moveTo(70, 70);
        step(0.5f, steps);
        // Holding a reference lets the layer be questioned after it leaves the scene, and keeps
        // its address from being reused by the new layer, which would spoil the comparison below.
        eng::RefPtr<eng::SpriteBatch> first = markerLayers(scene.get()).at(0);
        m->moveTo(0, 70);
        EXPECT_EQ(first->getParent(), nullptr) << steps;
        const auto layers = markerLayers(scene.get());
        ASSERT_EQ(layers.size(), 1u) << steps;
        EXPECT_NE(layers[0], first.get()) << steps;
    }
    m->stop();
    EXPECT_FALSE(m->isWalk());
    EXPECT_TRUE(markerLayers(scene.get()).empty());
}

TEST_F(WalkTest, NoRouteLeavesThePathAsItWas) {
    useGrid("wall8.map");
    Mover* m = add(Mover::make());
    m->setSpeed(10);
    EXPECT_TRUE(m->moveTo(30, 0));
    const size_t points = m->getPath().size();
    ASSERT_GT(points, 1u);
    EXPECT_FALSE(m->moveTo(70, 0)) << "beyond the wall";
    EXPECT_EQ(m->getPath().size(), points);
    EXPECT_EQ(markerLayers(scene.get()).size(), 1u);
}

TEST_F(WalkTest, AMoverSweptFromTheSceneTakesItsMarkers) {
    useGrid();
    Mover* m = add(Mover::make());
    m->setSpeed(10);
    m->moveTo(70, 70);
    ASSERT_EQ(markerLayers(scene.get()).size(), 1u);
    // The layer is a child of the scene, not of the mover, so it would outlive the mover unless
    // the mover removes it on its way out.
    m->destroy();
    step(0.1f);
    EXPECT_TRUE(scene->getObjects().empty());
    EXPECT_TRUE(markerLayers(scene.get()).empty());
}

TEST_F(WalkTest, WithoutAParentThePathHasNoMarkers) {
    // The RefPtr is the only lasting owner here, since this mover never joins a scene.
    eng::RefPtr<Mover> loose = Mover::make();
    const std::vector<PathMapCoord> points =
        loose->drawPath("persTest.png", {PathMapCoord{1, 2, nullptr}, PathMapCoord{3, 4, nullptr}});
    ASSERT_EQ(points.size(), 2u);
    EXPECT_FALSE(points[0].marker);
    EXPECT_FALSE(points[1].marker);
    loose->moveTo(50, 50);  // no scene, so no grid: straight there
    ASSERT_EQ(loose->getPath().size(), 1u);
}

// --- routes -------------------------------------------------------------------------------

TEST_F(WalkTest, AllPairsRoutesOnAChain) {
    Walker* w = add(Walker::make("chain.plist"));
    ASSERT_EQ(w->getNodes().size(), 4u);
    EXPECT_EQ(w->getNodes()[1].position, eng::Vec2(30, 50));
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            if (i == j) continue;
            // Each link counts as 1 here, whatever the gap between nodes in the world: 0 to 3 is
            // 3, not 600.
            EXPECT_EQ(w->getDistance(i, j), float(std::abs(i - j))) << i << "→" << j;
            // The node before j on the way from i.
            EXPECT_EQ(w->getPredecessor(i, j), j + (i < j ? -1 : 1)) << i << "→" << j;
        }
    }
    w->setToNode(0);
    w->goToNode(3);
    // The route is stored backwards, target first, with the node to walk to next at the end. It
    // follows the predecessors 3, 2, 1 and leaves out the start node 0.
    EXPECT_EQ(w->getRoute(), (std::vector<int>{3, 2, 1}));

    Walker* s = add(Walker::make("shortcut.plist"));
    // The way 0, 4, 3 has two links against three along the chain, so the predecessor of 3 becomes
    // 4.
    EXPECT_EQ(s->getDistance(0, 3), 2.0f);
    s->setToNode(0);
    s->goToNode(3);
    EXPECT_EQ(s->getRoute(), (std::vector<int>{3, 4})) << "through the short way";
}

// Two routes of the same length (a diamond 0-1-3 and 0-2-3): the one through the lower node
// is found first and kept, as a later route must be strictly shorter to replace it.
TEST_F(WalkTest, OfTwoEqualRoutesTheOneFoundFirstIsKept) {
    Walker* w = add(Walker::make("diamond.plist"));
    struct Case {
        int from, to;
        std::vector<int> route;
    };
    const Case cases[] = {
        {0, 3, {3, 1}},
        {3, 0, {0, 1}},
        {1, 2, {2, 0}},
        {2, 1, {1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + "→" + std::to_string(c.to));
        EXPECT_EQ(w->getDistance(c.from, c.to), 2.0f);
        w->setToNode(c.from);
        w->goToNode(c.to);
        EXPECT_EQ(w->getRoute(), c.route);
    }
}

TEST_F(WalkTest, NodesWithoutAConnectionHaveNoRoute) {
    Walker* w = add(Walker::make("disconnected.plist"));
    EXPECT_EQ(log.count("has an edge to 7"), 1u) << "the edge to a node that does not exist is dropped";
    EXPECT_EQ(w->getDistance(0, 1), 1.0f);
    EXPECT_EQ(w->getDistance(0, 2), vlGraphWalker::kNoConnection);
    EXPECT_EQ(w->getDistance(4, 0), vlGraphWalker::kNoConnection);
    EXPECT_EQ(w->getPredecessor(1, 3), -1);
    w->setSpeed(100);
    w->setToNode(0);
    w->goToNode(3);
    EXPECT_TRUE(w->getRoute().empty());
    // Several steps at a real speed show that an empty route neither moves the walker from node 0
    // nor counts as a completion.
    step(0.1f, 5);
    EXPECT_EQ(w->getPosition(), eng::Vec2(100, 100));
    EXPECT_EQ(w->completions, 0);
}

TEST_F(WalkTest, ArgumentsThatNameNoNodeAreRefused) {
    Walker* w = add(Walker::make("chain.plist"));
    w->setToNode(1);
    // The values are one below the range, the first index past the four nodes, and one far beyond.
    for (int bad : {-1, 4, 100}) {
        log.clear();
        w->setToNode(bad);
        w->goToNode(bad);
        // One line comes from setToNode() and one from goToNode(); the log is cleared on each pass
        // so that the counts do not add up.
        EXPECT_EQ(log.lines().size(), 2u) << bad;
        EXPECT_EQ(w->getCurrentNode(), 1) << bad;
        EXPECT_TRUE(w->getRoute().empty()) << bad;
    }
    // Without a scene there is no world to place a node in.
    eng::RefPtr<Walker> loose = Walker::make("chain.plist");
    loose->setToNode(2);
    EXPECT_EQ(log.count("not in a game scene"), 1u);
    EXPECT_EQ(loose->getCurrentNode(), 0);
}

// --- walking ------------------------------------------------------------------------------

TEST_F(WalkTest, WalksNodeToNodeAndCompletesOnce) {
    Walker* w = add(Walker::make("chain.plist"));
    w->setSpeed(100);
    w->setToNode(0);
    EXPECT_EQ(w->getPosition(), eng::Vec2(100, 500));
    w->goToNode(3);
    // The walk is 600 units at 10 per step, about 60 steps. The spare ones would reveal a second
    // completion.
    step(0.1f, 100);
    EXPECT_EQ(w->visited, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(w->completions, 1);
    EXPECT_EQ(w->completedAt, eng::Vec2(700, 500));
    EXPECT_EQ(w->getCurrentNode(), 3);
    EXPECT_EQ(w->getNextNode(), -1);
    EXPECT_TRUE(w->getRoute().empty());
}

TEST_F(WalkTest, ANewTargetUnderWayIsWalkedToTheEnd) {
    Walker* w = add(Walker::make("chain.plist"));
    w->setSpeed(50);
    w->setToNode(0);
    w->goToNode(2);
    // Each step is 50 × 0.1 = 5 long, so ten steps cover at most 50 of the 200 units between nodes
    // 0 and 1.
    step(0.1f, 10);  // half-way to node 1
    ASSERT_EQ(w->getNextNode(), 1);
    // From node 0, the node it left, node 1 is a route of one entry.
    w->goToNode(1);
    // No next node does not mean arrived: the last leg is still being walked, and completion has
    // to wait for its end.
    EXPECT_EQ(w->getNextNode(), -1);
    step(0.1f);
    EXPECT_EQ(w->completions, 0) << "not there yet";
    // Forty steps make 200 units, the whole gap between the two nodes, so they suffice from any
    // point on the leg.
    step(0.1f, 40);
    EXPECT_EQ(w->completions, 1);
    EXPECT_EQ(w->completedAt, eng::Vec2(300, 500));
}

TEST_F(WalkTest, AnUnreachableTargetUnderWayStopsTheWalker) {
    Walker* w = add(Walker::make("disconnected.plist"));
    w->setSpeed(50);
    w->setToNode(0);
    w->goToNode(1);
    step(0.1f);
    ASSERT_EQ(w->getNextNode(), 1);
    w->goToNode(3);  // the sanitizer build would catch a pop from the empty route
    step(0.1f, 20);
    EXPECT_TRUE(w->getRoute().empty());
    EXPECT_FALSE(w->isWalk());
    // Node 1 was only the next node and was never reached, so the walker still counts as being at
    // node 0 although it stands between the two.
    EXPECT_EQ(w->getCurrentNode(), 0);
    EXPECT_EQ(w->completions, 0);
}

// On a grid with a wall between nodes 1 and 2 of the chain, the walk ends at node 1: the
// walker neither reports reaching nodes 2 and 3 nor completes its route.
TEST_F(WalkTest, ANodeBehindAWallIsNeverReported) {
    scene->setWorldSize(eng::Size(100, 100));  // the chain at x = 10, 30, 50, 70: tiles 1, 3, 5, 7
    useGrid("wall8.map");                        // a wall down tile column 4
    Walker* w = add(Walker::make("chain.plist"));
    w->setSpeed(40);
    w->setToNode(0);
    w->goToNode(3);
    step(0.1f, 100);
    EXPECT_EQ(w->visited, std::vector<int>{1});
    EXPECT_EQ(w->getCurrentNode(), 1);
    EXPECT_EQ(w->getNextNode(), -1);
    EXPECT_TRUE(w->getRoute().empty());
    EXPECT_EQ(w->completions, 0);
    EXPECT_EQ(w->getPosition(), eng::Vec2(30, 50)) << "it stays at node 1";
    EXPECT_TRUE(log.contains("no way from node 1 to node 2"));

    // Back the other way there is a way: that walk goes on as before.
    w->goToNode(0);
    step(0.1f, 100);
    EXPECT_EQ(w->visited, (std::vector<int>{1, 0}));
    EXPECT_EQ(w->completions, 1);
}

TEST_F(WalkTest, GoingToTheCurrentNodeCompletesWhereItStands) {
    Walker* w = add(Walker::make("chain.plist"));
    w->setToNode(2);
    w->goToNode(2);
    // Here the route holds the current node itself, unlike longer routes, which leave it out. The
    // leg has no length, so the walker completes on the spot.
    EXPECT_EQ(w->getRoute(), std::vector<int>{2});
    step(0.1f, 3);
    EXPECT_EQ(w->completions, 1);
    EXPECT_EQ(w->getPosition(), eng::Vec2(500, 500));
}

TEST_F(WalkTest, NearestNodes) {
    Walker* w = add(Walker::make("chain.plist"));  // nodes at x = 100, 300, 500, 700, y = 500
    EXPECT_EQ(w->getNodeNearestToPoint({320, 450}), 1);
    EXPECT_EQ(w->getNodeNearestToPoint({200, 500}), 0) << "equal distances: the first node";
    // The search starts from index 0 with a limit of 10000, so index 0 is also the answer when
    // nothing is in range. In the next case node 3 is 9900 away and just qualifies, while node 2
    // at 10100 does not.
    EXPECT_EQ(w->getNodeNearestToPoint({50000, 500}), 0) << "none nearer than 10000";
    EXPECT_EQ(w->getNodeNearestToPoint({10600, 500}), 3);
    // The pair is the nearest and the one that was nearest before it in node order.
    EXPECT_EQ(w->getNodesNearestToPoint({690, 500}), (std::pair<int, int>(3, 2)));
    // Node 0 is nearest from the start and no later node beats it, so the second entry keeps its
    // initial 0.
    EXPECT_EQ(w->getNodesNearestToPoint({90, 500}), (std::pair<int, int>(0, 0)));
    // The distances in node order are 220, 20, 180 and 380. Node 2 is nearer than node 0, but it
    // never became the nearest, so the second entry is 0.
    EXPECT_EQ(w->getNodesNearestToPoint({320, 500}), (std::pair<int, int>(1, 0)));
}

TEST_F(WalkTest, FollowingAPointHeadsForTheNodeNearestToIt) {
    Walker* w = add(Walker::make("chain.plist"));
    w->setToNode(1);
    // Node 1 is the nearest to this point and the walker is already there, so only the point and
    // the flag are stored.
    w->folowPoint({310, 520}, true);  // by the node it stands on
    EXPECT_TRUE(w->getRoute().empty());
    EXPECT_EQ(w->getFollowPoint(), eng::Vec2(310, 520));
    EXPECT_TRUE(w->getFollowFlag());

    w->folowPoint({690, 500}, false);  // by node 3: nearest 3, then 2
    EXPECT_EQ(w->getRoute(), (std::vector<int>{3, 2}));
    EXPECT_FALSE(w->getFollowFlag());

    w->setToNode(2);
    w->goToNode(0);
    // The nearest pair for this point is (3, 2) and the walker stands on 2, so the route to node 0
    // must survive the call.
    w->folowPoint({690, 500}, false);  // node 2 is the second nearest: stay on course
    EXPECT_EQ(w->getRoute(), (std::vector<int>{0, 1}));
}

TEST_F(WalkTest, ARandomTargetIsNeverTheCurrentNode) {
    Walker* w = add(Walker::make("chain.plist"));
    // Forty rounds start ten times from each of the four nodes, giving the random choice many
    // chances to hit the current one.
    for (int i = 0; i < 40; ++i) {
        w->setToNode(i % 4);
        w->goToRandomNode();
        // This has to be fatal, because front() on an empty route is undefined. The front entry is
        // the target.
        ASSERT_FALSE(w->getRoute().empty());
        const int target = w->getRoute().front();
        EXPECT_NE(target, i % 4);
        EXPECT_TRUE(target >= 0 && target < 4) << target;
    }
    // One node: nowhere else to go.
    eng::ValueDict one;
    eng::ValueArray graph;
    eng::ValueDict node;
    node.set("pos", "{50, 50}");
    graph.push_back(node);
    one.set("graph", graph);
    Walker* lone = add(eng::initAndAutorelease(
        new Walker(), [&](Walker* x) { return x->init(eng::Dictionary::create(one)); }));
    // With a single node there is no other index to draw, so the call must return without a route
    // rather than keep drawing.
    lone->goToRandomNode();
    EXPECT_TRUE(lone->getRoute().empty());
}

}  // namespace
