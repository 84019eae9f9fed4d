// PathMapFuzzer.cpp — path maps of the grid path finder: raw bytes, one per tile.
//
// The first eight bytes choose the grid (1 to 64 tiles a side), the tile size (0 included,
// which makes a finder without a map) and the start and target of two searches (a little off
// the grid too); the rest is the map file. Every route found must be one the rules allow:
// from the start, one step at a time to a neighbour, over walkable tiles, never past the
// corner of a wall, ending next to the target; and there must be a route exactly when a
// plain breadth-first walk under the same rules reaches the target.
#include <cstdlib>
#include <deque>
#include <vector>

#include "FuzzKit.h"
#include "facilities/vlAStarPathFinder.h"

namespace {

constexpr size_t kHeader = 8;

bool onGrid(const vlAStarPathFinder& f, PathTileCoord t) {
    return t.x >= 0 && t.y >= 0 && t.x < f.getWidth() && t.y < f.getHeight();
}

// The move from a to b is one step the finder may take.
bool canStep(const vlAStarPathFinder& f, PathTileCoord a, PathTileCoord b) {
    const int dx = b.x - a.x, dy = b.y - a.y;
    if ((dx == 0 && dy == 0) || std::abs(dx) > 1 || std::abs(dy) > 1) return false;
    if (!f.isWalkable(b.x, b.y)) return false;
    return dx == 0 || dy == 0 || (f.isWalkable(b.x, a.y) && f.isWalkable(a.x, b.y));
}

bool reachable(const vlAStarPathFinder& f, PathTileCoord start, PathTileCoord target) {
    const int w = f.getWidth();
    std::vector<bool> seen(size_t(w) * size_t(f.getHeight()), false);
    std::deque<PathTileCoord> queue{start};
    seen[size_t(start.y) * size_t(w) + size_t(start.x)] = true;
    while (!queue.empty()) {
        const PathTileCoord here = queue.front();
        queue.pop_front();
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const PathTileCoord next{here.x + dx, here.y + dy};
                if (!onGrid(f, next) || !canStep(f, here, next)) continue;
                if (next == target) return true;
                const size_t i = size_t(next.y) * size_t(w) + size_t(next.x);
                if (seen[i]) continue;
                seen[i] = true;
                queue.push_back(next);
            }
        }
    }
    return false;
}

std::vector<PathTileCoord> search(vlAStarPathFinder& f, PathTileCoord start, PathTileCoord target) {
    const std::vector<PathTileCoord> route = f.FindPath(start, target);
    const bool searchable = f.hasMap() && onGrid(f, start) && onGrid(f, target) && !(start == target) &&
                            f.isWalkable(target.x, target.y);
    if (!searchable) {
        fuzz::require(route.empty(), "a route where none can be searched");
        return route;
    }
    fuzz::require(route.empty() != reachable(f, start, target), "a route found exactly when one exists");
    if (route.empty()) return route;
    fuzz::require(route.front() == start, "a route that does not begin at the start");
    for (size_t i = 1; i < route.size(); ++i)
        fuzz::require(canStep(f, route[i - 1], route[i]), "a step the rules do not allow");
    fuzz::require(canStep(f, route.back(), target), "a route that does not end next to the target");
    const std::vector<PathMapCoord> points = f.convertTilePathToMapPath(route);
    fuzz::require(points.size() == route.size(), "map points and tiles differ in number");
    return route;
}

void findPaths(const uint8_t* data, size_t size) {
    if (size < kHeader) return;
    fuzz::setUpEngine();
    const int width = 1 + data[0] % 64, height = 1 + data[1] % 64;
    const float tileWidth = float(data[2] % 32) / 2, tileHeight = float(data[3] % 32) / 2;
    auto tile = [&](uint8_t x, uint8_t y) {
        return PathTileCoord{x % (width + 2) - 1, y % (height + 2) - 1};
    };
    const std::string& path = fuzz::scratchFile(data + kHeader, size - kHeader, ".map");
    vlAStarPathFinder finder(path, width, height, tileWidth, tileHeight, eng::Vec2());
    const PathTileCoord a = tile(data[4], data[5]), b = tile(data[6], data[7]);
    // The searches share the finder's marked tiles: a later search must not see an earlier one.
    const std::vector<PathTileCoord> first = search(finder, a, b);
    search(finder, b, a);
    fuzz::require(search(finder, a, b) == first, "the same search found another route the second time");
    if (finder.getWidth() > 0) {
        const PathTileCoord t = finder.getTilePos(finder.getMapPos(b));
        fuzz::require(!onGrid(finder, b) || t == b, "a tile's map point is not found on that tile");
    }
}

const fuzz::Registration harness("pathmap", &findPaths);

}  // namespace
