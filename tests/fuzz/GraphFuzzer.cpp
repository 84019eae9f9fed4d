// GraphFuzzer.cpp — graph descriptions of the graph walker: nodes with positions and edges.
//
// The walker reads the graph and computes its routes; each distance between two different
// nodes must be the number of edges a breadth-first walk counts (or "no connection"), and a
// walk set out from the first node to every other one must follow edges, as many as that
// distance. Then the walker walks a few seconds in a game scene.
#include <algorithm>
#include <deque>
#include <vector>

#include "FuzzKit.h"
#include "eng/PropertyList.h"
#include "eng/Ref.h"
#include "eng/Value.h"
#include "framework/vlGameScene.h"
#include "facilities/vlGraphWalker.h"

namespace {

// Graphs bigger than this take the walker's cubic route computation past what a fuzzing
// step can afford; they prove nothing more than a smaller one.
constexpr size_t kMaxNodes = 200;

bool linked(const std::vector<vlGraphNode>& nodes, int a, int b) {
    auto has = [&](int from, int to) {
        const auto& e = nodes[size_t(from)].edges;
        return std::find(e.begin(), e.end(), to) != e.end();
    };
    return has(a, b) || has(b, a);
}

std::vector<int> hops(const std::vector<vlGraphNode>& nodes, int from) {
    const int n = int(nodes.size());
    std::vector<int> hop(size_t(n), -1);
    hop[size_t(from)] = 0;
    std::deque<int> queue{from};
    while (!queue.empty()) {
        const int here = queue.front();
        queue.pop_front();
        for (int next = 0; next < n; ++next) {
            if (hop[size_t(next)] >= 0 || !linked(nodes, here, next)) continue;
            hop[size_t(next)] = hop[size_t(here)] + 1;
            queue.push_back(next);
        }
    }
    return hop;
}

void walkGraph(const uint8_t* data, size_t size) {
    fuzz::setUpEngine();
    std::optional<eng::Value> value = eng::PropertyList::parse(fuzz::text(data, size), "fuzz input");
    if (!value || !value->isDict()) return;
    if (const eng::ValueArray* graph = value->asDict().arrayFor("graph"); graph && graph->size() > kMaxNodes)
        return;
    eng::RefPtr<vlGameScene> scene = vlGameScene::create();
    scene->setWorldSize(eng::Size(1000, 1000));
    eng::Dictionary* description = eng::Dictionary::create(std::move(value->asDict()));
    if (vlGraphWalker* walker = vlGraphWalker::create(description)) {
        scene->addGameObject(walker);
        scene->update(0);
        const std::vector<vlGraphNode>& nodes = walker->getNodes();
        const int n = int(nodes.size());
        if (n > 0) {
            const std::vector<int> hop = hops(nodes, 0);
            for (int j = 1; j < n; ++j) {
                const float d = walker->getDistance(0, j);
                fuzz::require(
                    hop[size_t(j)] < 0 ? d >= vlGraphWalker::kNoConnection : d == float(hop[size_t(j)]),
                    "a distance that is not the number of edges between the nodes");
                walker->setToNode(0);
                walker->goToNode(j);
                const std::vector<int>& route = walker->getRoute();
                if (hop[size_t(j)] < 0) {
                    fuzz::require(route.empty(), "a route to a node that cannot be reached");
                    continue;
                }
                fuzz::require(int(route.size()) == hop[size_t(j)] && route.front() == j,
                              "a route that is not a shortest one to its node");
                int at = 0;
                for (size_t k = route.size(); k-- > 0;) {
                    fuzz::require(linked(nodes, at, route[k]), "a route that leaves the edges");
                    at = route[k];
                }
            }
            walker->setSpeed(300);
            walker->setToNode(0);
            walker->goToRandomNode();
            for (int step = 0; step < 30; ++step) scene->update(0.1f);
        }
    }
    scene.reset();
    fuzz::endInput();
}

const fuzz::Registration harness("graph", &walkGraph);

}  // namespace
