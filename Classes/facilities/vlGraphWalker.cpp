// vlGraphWalker.cpp — reading the graph, all-pairs routes, and walking node to node.
#include "facilities/vlGraphWalker.h"

#include <cmath>  // sqrt

#include "eng/Log.h"
#include "eng/Random.h"
#include "eng/Value.h"
#include "framework/vlGameScene.h"

namespace {
constexpr float kFarAway = 10000.0f;  // nodes this far from a point are never "nearest"

float distanceBetween(eng::Vec2 a, eng::Vec2 b) {
    const float dx = a.x - b.x, dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}
}  // namespace

vlGraphWalker* vlGraphWalker::create(eng::Dictionary* description) {
    return eng::initAndAutorelease(new vlGraphWalker(),
                                   [&](vlGraphWalker* w) { return w->init(description); });
}

bool vlGraphWalker::init(eng::Dictionary* description) {
    if (!vlMovable::init(description)) return false;
    nodes.clear();
    if (description) {
        if (const eng::ValueArray* graph = description->values().arrayFor("graph")) {
            for (const eng::Value& entry : *graph) {
                vlGraphNode node;
                node.position = eng::pointFromString(entry.asDict().stringFor("pos"));
                if (const eng::ValueArray* edges = entry.asDict().arrayFor("edges")) {
                    // Indices are stored unchecked because an edge may name a node further down
                    // the list; FloidUorshel checks them once all nodes are known.
                    for (const eng::Value& e : *edges) node.edges.push_back(e.asInt());
                }
                nodes.push_back(std::move(node));
            }
        }
    }
    nextNode = -1;
    // The route tables are sized and indexed by the node count, so they must be rebuilt whenever
    // nodes changes.
    FloidUorshel();
    return true;
}

void vlGraphWalker::addToScene(vlGameScene* gameScene, int z) { vlMovable::addToScene(gameScene, z); }

// Floyd–Warshall over all pairs. distances holds the number of edges between two nodes, and
// predecessors[i, j] the node just before j on the route from i. In a chain 0–1–2, the entry for
// (0, 2) ends with distance 2 and predecessor 1. The work grows with the cube of the node count,
// so it is done once in init.
void vlGraphWalker::FloidUorshel() {
    const size_t n = nodes.size();
    if (n == 0) {
        distances.clear();
        predecessors.clear();
        return;
    }
    distances.assign(n * n, kNoConnection);
    predecessors.assign(n * n, -1);
    for (size_t i = 0; i < n; ++i) {
        for (int e : nodes[i].edges) {
            if (!isNode(e)) {
                eng::log("vlGraphWalker: node %zu has an edge to %d, which is not a node", i, e);
                continue;
            }
            // An edge listed at one end works both ways. Each counts 1 whatever its length on
            // screen, so routes have the fewest steps, not the shortest walk.
            distances[index(int(i), e)] = distances[index(e, int(i))] = 1.0f;
            predecessors[index(int(i), e)] = int(i);
            predecessors[index(e, int(i))] = e;
        }
    }
    std::vector<float> nextDistances(n * n);
    std::vector<int> nextPredecessors(n * n);
    for (size_t k = 0; k < n; ++k) {
        for (size_t i = 0; i < n; ++i) {
            for (size_t j = 0; j < n; ++j) {
                const size_t ij = i * n + j;
                const float via = distances[i * n + k] + distances[k * n + j];
                nextDistances[ij] = via > distances[ij] ? distances[ij] : via;
                // Both tests read the old distance and agree: a detour through k replaces the
                // predecessor only when strictly shorter, so the earlier route survives a tie.
                nextPredecessors[ij] = distances[ij] > via ? predecessors[k * n + j] : predecessors[ij];
            }
        }
        // Each round reads one complete table and fills the other, so the swapped-out one needs no
        // clearing.
        distances.swap(nextDistances);
        predecessors.swap(nextPredecessors);
    }
}

bool vlGraphWalker::hasScene() const {
    if (scene) return true;
    eng::log("vlGraphWalker: not in a game scene");
    return false;
}

eng::Vec2 vlGraphWalker::nodeWorldPosition(int i) const {
    return scene->percentCoordToWorldCoord(nodes[size_t(i)].position);
}

// Puts the walker on the node at once. Clearing nextNode keeps update from reporting an arrival at
// a node it was heading for.
void vlGraphWalker::setToNode(int i) {
    if (nodes.empty()) return;
    if (!isNode(i)) {
        eng::log("vlGraphWalker: no node %d", i);
        return;
    }
    if (!hasScene()) return;
    currentNode = i;
    nextNode = -1;
    setPosition(nodeWorldPosition(i));
}

// Builds the route backwards from the target, so the next node to visit is at the back. In a chain
// 0–1–2–3, going from 0 to 3 stores 3, 2, 1. The route starts from currentNode, the last node
// reached, even when the walker is between nodes. A target equal to currentNode gives a route of
// that one node.
void vlGraphWalker::goToNode(int target) {
    if (nodes.empty()) return;
    if (!isNode(target) || !isNode(currentNode)) {
        eng::log("vlGraphWalker: no route from node %d to node %d", currentNode, target);
        return;
    }
    route.clear();
    stop();
    // The node being walked to is not reached any more: arriving there must not end the new route.
    nextNode = -1;
    route.push_back(target);
    int t = target;
    while (t != currentNode) {
        t = predecessors[index(currentNode, t)];
        if (t < 0) {
            route.clear();  // not reachable
            return;
        }
        if (t != currentNode) route.push_back(t);
    }
}

void vlGraphWalker::goToRandomNode() {
    const int n = int(nodes.size());
    // With a single node the loop below could never draw a different one.
    if (n < 2) return;
    int r = currentNode;
    while (r == currentNode) r = int(eng::Random::next() % n);
    goToNode(r);
}

// Compares in world coordinates. The result is also 0 when there are no nodes, no scene, or no
// node closer than kFarAway.
int vlGraphWalker::getNodeNearestToPoint(eng::Vec2 p) const {
    if (nodes.empty() || !hasScene()) return 0;
    int nearest = 0;
    float best = kFarAway;
    for (size_t i = 0; i < nodes.size(); ++i) {
        const float d = distanceBetween(nodeWorldPosition(int(i)), p);
        if (d < best) {
            best = d;
            nearest = int(i);
        }
    }
    return nearest;
}

std::pair<int, int> vlGraphWalker::getNodesNearestToPoint(eng::Vec2 p) const {
    std::pair<int, int> found(0, 0);
    if (nodes.empty() || !hasScene()) return found;
    float best = kFarAway;
    for (size_t i = 0; i < nodes.size(); ++i) {
        const float d = distanceBetween(nodeWorldPosition(int(i)), p);
        if (d < best) {
            // The second entry is the node that was best until this one beat it: distances 50, 30,
            // 40 give the pair (1, 0).
            found.second = found.first;
            found.first = int(i);
            best = d;
        }
    }
    return found;
}

void vlGraphWalker::folowPoint(eng::Vec2 p, bool flag) {
    followPoint = p;
    followFlag = flag;
    const auto [first, second] = getNodesNearestToPoint(p);
    // Standing on either node of the pair is close enough, so small movements of the point do not
    // send the walker off again.
    if (first != currentNode && currentNode != second) goToNode(first);
}

void vlGraphWalker::pathComplited() {}

void vlGraphWalker::update(float dt) {
    // The base class moves first, so a walk that ends in this step is noticed below in the same
    // call.
    vlMovable::update(dt);
    if (nodes.empty()) return;
    // nextNode is set only while a step is under way, so a valid one with the walk over means
    // arrival. The reached node leaves the back of the route, and pathComplited is called when
    // none remain.
    if (nextNode >= 0 && !isWalk()) {
        currentNode = nextNode;
        nextNode = -1;
        if (!route.empty()) route.pop_back();
        if (route.empty()) pathComplited();
    }
    // Checked again after the arrival, so the following step starts in the same update without a
    // frame of standing still.
    if (!isWalk() && !route.empty() && scene) {
        const int next = route.back();
        if (moveTo(nodeWorldPosition(next))) {
            nextNode = next;
            return;
        }
        // A wall between the nodes: the walker stays where it is and reports no arrival.
        eng::log("vlGraphWalker: no way from node %d to node %d", currentNode, next);
        route.clear();
        nextNode = -1;
    }
}
