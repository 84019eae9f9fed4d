// vlAStarPathFinder.cpp — reading the path map, the A* search on its heap, conversions, overlay.
#include "facilities/vlAStarPathFinder.h"

#include <algorithm>  // reverse
#include <cstdlib>    // abs
#include <utility>    // swap

#include "eng/FileSystem.h"
#include "eng/Log.h"
#include "eng/Node.h"
#include "eng/Sprite.h"
#include "eng/SpriteBatch.h"

namespace {
// A straight step costs 10 and a diagonal 14, which is 10 × √2 (about 14.14) cut to a whole
// number, so path costs add up in plain ints.
constexpr int kStraightCost = 10;
constexpr int kDiagonalCost = 14;
constexpr int kFirstClosedMarker = 10;
// Each search raises the marker by 2, so a wipe comes about once in half a million searches, long
// before an int could overflow.
constexpr int kMarkerLimit = 1000000;
const char* const kOverlayImage = "nullImg.png";
}  // namespace

vlAStarPathFinder::vlAStarPathFinder(const std::string& fileName, int w, int h, float tileW, float tileH,
                                     eng::Vec2 mapOrigin)
    : width(w), height(h), tileWidth(tileW), tileHeight(tileH), origin(mapOrigin) {
    // A grid without tiles, or tiles without size, has nothing to search and would divide by
    // zero in getTilePos: keep an empty grid that answers every search with no route.
    if (w <= 0 || h <= 0 || !(tileW > 0) || !(tileH > 0)) {
        eng::log("vlAStarPathFinder: unusable map size %d x %d with tiles %g x %g", w, h, double(tileW),
                 double(tileH));
        width = height = 0;
        return;
    }
    // Heap positions and item numbers both start at 1, so slot 0 stays unused. A tile becomes an
    // item at most once per search, which keeps item numbers within these sizes without a check in
    // the search loop.
    const size_t tiles = size_t(width) * size_t(height);
    walkability.assign(tiles, kBlocked);
    openList.assign(tiles + 2, 0);
    openX.assign(tiles + 2, 0);
    openY.assign(tiles + 2, 0);
    Fcost.assign(tiles + 2, 0);
    Hcost.assign(tiles + 2, 0);
    tileState.assign(tiles, 0);
    parentX.assign(tiles, 0);
    parentY.assign(tiles, 0);
    Gcost.assign(tiles, 0);
    readMap(fileName);
}

// If the file can't be read, mapLoaded stays false and the grid stays all walls, so FindPath gives
// up at once and isWalkable is false everywhere.
void vlAStarPathFinder::readMap(const std::string& fileName) {
    const auto bytes = eng::FileSystem::instance().readBinary(fileName);
    if (!bytes) {
        eng::log("error open path map");
        return;
    }
    mapLoaded = true;
    const size_t tiles = walkability.size();
    for (size_t i = 0; i < tiles; ++i) {
        // File order: the top row first, each row from the left.
        const int x = int(i % size_t(width));
        // The file's top row becomes the highest y. On a 3 × 2 grid byte 0 lands on tile (0, 1)
        // and byte 3 on tile (0, 0).
        const int y = height - 1 - int(i / size_t(width));
        if (i >= bytes->size()) {
            eng::log("file path map small");
            walkability[tileIndex(x, y)] = kBlocked;
            continue;
        }
        // 127 is still a wall and 128 is the first walkable value.
        walkability[tileIndex(x, y)] = (*bytes)[i] < 128 ? kBlocked : 0;
    }
    if (bytes->size() > tiles) eng::log("reading not all file path map");
}

bool vlAStarPathFinder::isWalkable(int x, int y) const {
    // The bounds test must come first: tileIndex does no checking, and x = -1 would otherwise read
    // a tile of another row or outside the array.
    return onGrid(x, y) && walkability[tileIndex(x, y)] != kBlocked;
}

eng::Vec2 vlAStarPathFinder::getMapPos(PathTileCoord t) const {
    return eng::Vec2(float(t.x) * tileWidth, float(t.y) * tileHeight);
}

namespace {
// Rounds v + 0.5 towards zero and clamps it to 0 … last, without converting a value that
// does not fit an int (a point far off the map, or not a number).
int nearestTile(float v, int last) {
    const float f = v + 0.5f;
    // Written as a negated comparison so that NaN, which fails every comparison, also ends up at
    // 0. For ordinary values, 2.6 becomes 3.1 and gives tile 3, while 2.4 becomes 2.9 and gives
    // tile 2.
    if (!(f >= 0)) return 0;
    if (f >= float(last)) return last;
    return int(f);
}
}  // namespace

PathTileCoord vlAStarPathFinder::getTilePos(eng::Vec2 p) const {
    // An empty grid may have a tile size of zero and has no last tile to clamp to.
    if (width <= 0 || height <= 0) return PathTileCoord{};
    return PathTileCoord{nearestTile(p.x / tileWidth, width - 1), nearestTile(p.y / tileHeight, height - 1)};
}

std::vector<PathMapCoord> vlAStarPathFinder::convertTilePathToMapPath(
    const std::vector<PathTileCoord>& tiles) const {
    std::vector<PathMapCoord> path;
    path.reserve(tiles.size());
    for (const PathTileCoord& t : tiles) {
        const eng::Vec2 p = getMapPos(t);
        path.push_back(PathMapCoord{p.x, p.y, nullptr});
    }
    return path;
}

// The parent of position m is m / 2. Only item numbers are swapped; an item's coordinates and
// costs stay in their slots, so every F is looked up through openList.
void vlAStarPathFinder::siftUp(int m, bool onTies) {
    while (m != 1) {
        const int up = m / 2;
        const int f = Fcost[size_t(openList[size_t(m)])], fUp = Fcost[size_t(openList[size_t(up)])];
        if (!(f < fUp || (onTies && f == fUp))) break;
        std::swap(openList[size_t(m)], openList[size_t(up)]);
        m = up;
    }
}

// Restores the heap after its last entry was put at the top, swapping it with the smaller child
// until neither child is smaller or equal. Equal values also swap, and the right child wins a tie
// between children. With no entry or one left it does nothing.
void vlAStarPathFinder::siftDown() {
    auto F = [this](int position) { return Fcost[size_t(openList[size_t(position)])]; };
    int v = 1;
    for (;;) {
        const int u = v;
        if (2 * u + 1 <= openCount) {
            if (F(u) >= F(2 * u)) v = 2 * u;
            if (F(v) >= F(2 * u + 1)) v = 2 * u + 1;
        } else if (2 * u <= openCount) {
            if (F(u) >= F(2 * u)) v = 2 * u;
        }
        if (u == v) break;
        std::swap(openList[size_t(u)], openList[size_t(v)]);
    }
}

std::vector<PathTileCoord> vlAStarPathFinder::FindPath(PathTileCoord start, PathTileCoord target) {
    std::vector<PathTileCoord> result;
    if (!mapLoaded) return result;
    if (!onGrid(start.x, start.y) || !onGrid(target.x, target.y)) {
        eng::log("vlAStarPathFinder: tile (%d, %d) or (%d, %d) off the %d x %d map", start.x, start.y,
                 target.x, target.y, width, height);
        return result;
    }
    // Only the target has to be walkable. The start is not tested, so something standing on a wall
    // tile can still find its way off it.
    if (start == target || !isWalkable(target.x, target.y)) return result;

    if (closedMarker > kMarkerLimit) {
        std::fill(tileState.begin(), tileState.end(), 0);
        closedMarker = kFirstClosedMarker;
    }
    // The first search uses 11 for open and 12 for closed, the next 13 and 14. Marks left by
    // earlier searches match neither and count as unvisited, so parents and G values from those
    // searches are never read.
    const int onOpen = closedMarker + 1;
    closedMarker += 2;
    const int onClosed = closedMarker;

    // The start needs no F, H or parent: it is taken off the heap before anything is compared, and
    // once closed it is never given a parent.
    Gcost[tileIndex(start.x, start.y)] = 0;
    openCount = 1;
    openList[1] = 1;
    openX[1] = start.x;
    openY[1] = start.y;
    int newItem = 0;  // the start's item 1 is reused by the first tile added

    while (openCount > 0) {
        const int x = openX[size_t(openList[1])], y = openY[size_t(openList[1])];
        const size_t here = tileIndex(x, y);
        tileState[here] = onClosed;
        // The last entry fills the gap at the top and sinks to its place. The coordinates were
        // copied above because item 1 may be overwritten as soon as neighbours are added.
        openList[1] = openList[size_t(openCount)];
        --openCount;
        siftDown();

        for (int b = y - 1; b <= y + 1; ++b) {
            for (int a = x - 1; a <= x + 1; ++a) {
                if (!onGrid(a, b)) continue;
                const size_t tile = tileIndex(a, b);
                // This also skips the centre tile itself, which was closed just above. A closed
                // tile is never opened again, even if a cheaper way to it turns up.
                if (tileState[tile] == onClosed || walkability[tile] == kBlocked) continue;
                // The two tiles beside a diagonal step take their coordinates from two tiles on
                // the grid, so they need no bounds test.
                const bool diagonal = a != x && b != y;
                // No cutting past the corner of a wall.
                if (diagonal &&
                    (walkability[tileIndex(a, y)] == kBlocked || walkability[tileIndex(x, b)] == kBlocked))
                    continue;
                const int stepCost = diagonal ? kDiagonalCost : kStraightCost;
                if (tileState[tile] != onOpen) {
                    const size_t item = size_t(++newItem);
                    ++openCount;
                    openList[size_t(openCount)] = int(item);
                    openX[item] = a;
                    openY[item] = b;
                    Gcost[tile] = Gcost[here] + stepCost;
                    // Counts columns plus rows and ignores diagonals: a target 3 across and 2 up
                    // gives 50, though two diagonals and a straight step cost 38. The search
                    // therefore leans towards the target, and its route need not be the cheapest.
                    Hcost[item] = kStraightCost * (std::abs(a - target.x) + std::abs(b - target.y));
                    Fcost[item] = Gcost[tile] + Hcost[item];
                    parentX[tile] = x;
                    parentY[tile] = y;
                    // Rising past equal F values puts the newest tile first among equals.
                    siftUp(openCount, true);
                    tileState[tile] = onOpen;
                } else {
                    const int g = Gcost[here] + stepCost;
                    // Only a strictly cheaper way replaces the parent: a tile held at 24 is taken
                    // over by a route costing 20, not by another of 24.
                    if (g >= Gcost[tile]) continue;
                    parentX[tile] = x;
                    parentY[tile] = y;
                    Gcost[tile] = g;
                    // A tile does not record its item number, so the heap is scanned for it. H
                    // depends only on the tile and stays; F can only have dropped, so moving up is
                    // enough to restore the order.
                    for (int m = 1; m <= openCount; ++m) {
                        const size_t item = size_t(openList[size_t(m)]);
                        if (openX[item] != a || openY[item] != b) continue;
                        Fcost[item] = g + Hcost[item];
                        siftUp(m, false);
                        break;
                    }
                }
            }
        }

        // The search ends as soon as the target is opened, without waiting for it to reach the top
        // of the heap.
        if (tileState[tileIndex(target.x, target.y)] == onOpen) {
            PathTileCoord c = target;
            // Pushing the parent before testing leaves the target out and the start in. From (0,
            // 0) to (2, 0) on open ground this collects (1, 0), (0, 0), reversed below into
            // walking order.
            do {
                const size_t t = tileIndex(c.x, c.y);
                c = PathTileCoord{parentX[t], parentY[t]};
                result.push_back(c);
            } while (!(c == start));
            std::reverse(result.begin(), result.end());
            return result;
        }
    }
    // The heap ran empty, so every tile that can be reached was closed without meeting the target.
    return result;
}

void vlAStarPathFinder::addToDraw(eng::Node* parent) const {
    if (!parent || walkability.empty()) return;
    eng::SpriteBatch* layer = eng::SpriteBatch::create(kOverlayImage, 29);
    if (!layer) return;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            eng::Sprite* tile = eng::Sprite::create(kOverlayImage);
            // One tile per picture, whatever the picture's own size (a one-point picture
            // scales by the tile size itself).
            const eng::Size picture = tile->getContentSize();
            tile->setScale(picture.width > 0 ? tileWidth / picture.width : tileWidth,
                           picture.height > 0 ? tileHeight / picture.height : tileHeight);
            // Centred on the tile's point, the point getTilePos rounds to.
            tile->setPosition(getMapPos(PathTileCoord{x, y}));
            // The grid's two values double as opacities: 255 shows a wall, 0 hides a walkable
            // tile.
            tile->setOpacity(walkability[tileIndex(x, y)]);
            layer->addChild(tile, 2);
        }
    }
    parent->addChild(layer, 10);
}
