// vlGraphNode.h — one node of a walker's graph: where it is and which nodes it leads to.
#pragma once

#include <vector>

#include "eng/Types.h"

/// A graph node; `position` is in percent of the scene's world size.
struct vlGraphNode {
    eng::Vec2 position;
    std::vector<int> edges;  // indices of neighbour nodes (edges count both ways)
};
