// vlGraphWalker.h — a movable that walks between the nodes of a described graph.
//
// Description key "graph": an array of nodes, each with "pos" ("{x, y}", percent of the
// scene's world size) and "edges" (neighbour indices, both ways). Shortest routes between all
// pairs of nodes are computed once, every edge of length 1; the walker then goes from node to
// node, one moveTo per node, and hears pathComplited() when the route is used up. A node the
// scene's grid gives no way to (a wall between) ends the walk where the walker stands, with
// no arrival and no pathComplited().
// Depends on vlMovable, vlGraphNode and vlGameScene (percentage coordinates).
#pragma once

#include <utility>
#include <vector>

#include "facilities/vlGraphNode.h"
#include "facilities/vlMovable.h"

/// A walker over a graph.
class vlGraphWalker : public vlMovable {
public:
    /// Distance between two nodes with no route between them.
    static constexpr float kNoConnection = 100500.0f;

    /// A new autoreleased walker of the graph in `description`, or null.
    static vlGraphWalker* create(eng::Dictionary* description);

    using vlMovable::init;
    /// The game object's initialisation, then the graph and its routes.
    bool init(eng::Dictionary* description) override;
    void addToScene(vlGameScene* scene, int z) override;

    /// Stands on node i.
    void setToNode(int i);
    /// Sets out along the shortest route to node `target` (nothing when it cannot be reached).
    void goToNode(int target);
    /// Sets out for a node other than the current one, drawn at random.
    void goToRandomNode();
    /// Heads for the node nearest to p, unless the walker stands on one of the two nearest.
    void folowPoint(eng::Vec2 p, bool flag);
    /// The node nearest to p (below 10000 away; 0 when none is).
    int getNodeNearestToPoint(eng::Vec2 p) const;
    /// The nearest node and the one that was nearest before it in node order.
    std::pair<int, int> getNodesNearestToPoint(eng::Vec2 p) const;
    /// All-pairs shortest routes into distances and predecessors.
    void FloidUorshel();

    /// The route is used up; nothing here.
    virtual void pathComplited();
    /// The walk step, then arrival at a node and departure for the next.
    void update(float dt) override;

    const std::vector<vlGraphNode>& getNodes() const { return nodes; }
    /// Nodes still to visit; the next one is the last entry.
    const std::vector<int>& getRoute() const { return route; }
    int getCurrentNode() const { return currentNode; }
    int getNextNode() const { return nextNode; }
    float getDistance(int i, int j) const { return distances[index(i, j)]; }
    int getPredecessor(int i, int j) const { return predecessors[index(i, j)]; }
    eng::Vec2 getFollowPoint() const { return followPoint; }
    bool getFollowFlag() const { return followFlag; }

protected:
    vlGraphWalker() = default;
    size_t index(int i, int j) const { return size_t(i) * nodes.size() + size_t(j); }
    bool isNode(int i) const { return i >= 0 && size_t(i) < nodes.size(); }
    /// Node i in world coordinates; call only with a scene.
    eng::Vec2 nodeWorldPosition(int i) const;
    /// True when the walker has a scene to place its nodes in (logged when not).
    bool hasScene() const;

    std::vector<vlGraphNode> nodes;
    std::vector<int> route;
    int currentNode = 0;
    int nextNode = -1;
    std::vector<float> distances;   // n × n
    std::vector<int> predecessors;  // n × n
    eng::Vec2 followPoint;
    bool followFlag = false;
};
