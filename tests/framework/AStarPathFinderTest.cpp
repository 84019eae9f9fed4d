// Grid A* path finder: reading path maps, the conversions, routes on open, blocked,
// squeezed and maze maps, the tie rules, the marker reset, and unusable sizes and tiles.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "FacilityTest.h"
#include "eng/Node.h"
#include "eng/Sprite.h"
#include "eng/SpriteBatch.h"
#include "facilities/vlAStarPathFinder.h"

namespace {

using Tiles = std::vector<PathTileCoord>;

std::string show(const Tiles& tiles) {
    std::string s;
    for (const PathTileCoord& t : tiles) s += "(" + std::to_string(t.x) + "," + std::to_string(t.y) + ")";
    return s;
}

// Checks a route the way a walker would take it: it starts on `start`, every step goes to
// one of the eight neighbours over walkable tiles without cutting a wall's corner, and it
// ends next to `target`. Returns the route's cost, the last step included.
int checkRoute(const vlAStarPathFinder& finder, PathTileCoord start, PathTileCoord target,
               const Tiles& route) {
    EXPECT_FALSE(route.empty());
    if (route.empty()) return -1;
    EXPECT_EQ(route.front(), start) << show(route);
    Tiles walk = route;
    walk.push_back(target);
    int cost = 0;
    for (size_t i = 1; i < walk.size(); ++i) {
        const PathTileCoord a = walk[i - 1], b = walk[i];
        const int dx = std::abs(b.x - a.x), dy = std::abs(b.y - a.y);
        EXPECT_TRUE(dx <= 1 && dy <= 1 && dx + dy > 0) << "step " << i << " of " << show(walk);
        EXPECT_TRUE(finder.isWalkable(b.x, b.y)) << "step " << i << " of " << show(walk);
        if (dx == 1 && dy == 1) {
            EXPECT_TRUE(finder.isWalkable(b.x, a.y) && finder.isWalkable(a.x, b.y))
                << "corner cut at step " << i << " of " << show(walk);
        }
        cost += dx + dy == 2 ? 14 : 10;
    }
    return cost;
}

// Breadth-first route over the four straight neighbours (enough for a maze whose corridors
// never allow a diagonal), start first, target excluded; empty when there is none.
Tiles straightRoute(const vlAStarPathFinder& finder, PathTileCoord start, PathTileCoord target) {
    std::map<std::pair<int, int>, PathTileCoord> from;
    std::deque<PathTileCoord> queue{start};
    from[{start.x, start.y}] = start;
    while (!queue.empty()) {
        const PathTileCoord c = queue.front();
        queue.pop_front();
        if (c == target) break;
        for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
            const PathTileCoord n{c.x + dx, c.y + dy};
            if (!finder.isWalkable(n.x, n.y) || from.count({n.x, n.y})) continue;
            from[{n.x, n.y}] = c;
            queue.push_back(n);
        }
    }
    if (!from.count({target.x, target.y})) return {};
    Tiles route;
    for (PathTileCoord c = from[{target.x, target.y}];; c = from[{c.x, c.y}]) {
        route.insert(route.begin(), c);
        if (c == start) break;
    }
    return route;
}

class AStarTest : public sltest::FacilityTest {};

TEST_F(AStarTest, ReadsTheMapTopRowFirstWithTheWalkableThreshold) {
    vlAStarPathFinder rows("rows.map", 3, 2, 1, 1, eng::Vec2());
    ASSERT_TRUE(rows.hasMap());
    EXPECT_FALSE(rows.isWalkable(0, 1)) << "the file's first byte is the top-left tile";
    for (auto [x, y] : {std::pair{1, 1}, {2, 1}, {0, 0}, {1, 0}, {2, 0}})
        EXPECT_TRUE(rows.isWalkable(x, y)) << x << y;

    vlAStarPathFinder threshold("threshold.map", 4, 1, 1, 1, eng::Vec2());
    const bool walkable[] = {false, false, true, true};  // bytes 0, 127, 128, 255
    for (int x = 0; x < 4; ++x) EXPECT_EQ(threshold.isWalkable(x, 0), walkable[x]) << x;
    EXPECT_TRUE(log.lines().empty()) << "a file of the exact size reads without a message";
}

TEST_F(AStarTest, MissingShortAndLongFilesAreReported) {
    vlAStarPathFinder missing("absent.map", 4, 4, 1, 1, eng::Vec2());
    EXPECT_EQ(log.count("error open path map"), 1u);
    EXPECT_FALSE(missing.hasMap());
    EXPECT_TRUE(missing.FindPath({0, 0}, {3, 3}).empty());
    log.clear();

    // 10 bytes for 16 tiles: the top two rows and half the next; the 6 others are walls.
    vlAStarPathFinder shortMap("short.map", 4, 4, 1, 1, eng::Vec2());
    EXPECT_EQ(log.count("file path map small"), 6u);
    EXPECT_EQ(log.count("reading not all file path map"), 0u);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            const bool read = y >= 2 || (y == 1 && x < 2);
            EXPECT_EQ(shortMap.isWalkable(x, y), read) << x << "," << y;
        }
    }
    EXPECT_EQ(shortMap.FindPath({0, 3}, {1, 1}).size(), 2u) << "the part read is a map like any other";
    log.clear();

    vlAStarPathFinder longMap("long.map", 4, 4, 1, 1, eng::Vec2());
    EXPECT_EQ(log.count("reading not all file path map"), 1u);
    EXPECT_EQ(log.count("file path map small"), 0u);
    EXPECT_TRUE(longMap.isWalkable(3, 0));
}

// The warning about bytes left over is for a file longer than the grid: a file of exactly
// width × height bytes is read whole and says nothing, one byte more says it once.
TEST_F(AStarTest, OnlyAFileLongerThanTheGridIsReportedAsNotReadWhole) {
    struct Case {
        size_t bytes;  // for a 4 × 4 grid
        size_t small, notAll;
    };
    const Case cases[] = {{15, 1, 0}, {16, 0, 0}, {17, 0, 1}};
    sltest::TempDir dir("sl-path-maps");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        const std::string file = dir.file("open" + std::to_string(c.bytes) + ".map");
        std::FILE* out = std::fopen(file.c_str(), "wb");
        ASSERT_NE(out, nullptr);
        const std::vector<unsigned char> floor(c.bytes, 255);
        ASSERT_EQ(std::fwrite(floor.data(), 1, floor.size(), out), floor.size());
        std::fclose(out);
        log.clear();
        vlAStarPathFinder finder(file, 4, 4, 1, 1, eng::Vec2());
        ASSERT_TRUE(finder.hasMap());
        EXPECT_EQ(log.count("file path map small"), c.small);
        EXPECT_EQ(log.count("reading not all file path map"), c.notAll);
        EXPECT_EQ(finder.isWalkable(3, 0), c.bytes >= 16) << "the last tile, read or walled";
    }
}

TEST_F(AStarTest, MapPositionsAndTilesConvertBothWays) {
    vlAStarPathFinder finder("open8.map", 8, 8, 32, 24, eng::Vec2(5, 5));
    EXPECT_EQ(finder.getMapPos({3, 2}), eng::Vec2(96, 48));
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const eng::Vec2 p = finder.getMapPos({x, y});
            EXPECT_EQ(finder.getTilePos(p), (PathTileCoord{x, y})) << x << "," << y;
            // Anything closer to this tile's point than to a neighbour's is on this tile.
            EXPECT_EQ(finder.getTilePos(p + eng::Vec2(15.9f, -11.9f)), (PathTileCoord{x, y}))
                << x << "," << y;
        }
    }
    struct Case {
        eng::Vec2 point;
        PathTileCoord tile;
    };
    const Case cases[] = {
        {{16, 12}, {1, 1}},         // half-way rounds up
        {{-100, -100}, {0, 0}},     // beyond the grid: the border tile
        {{1e6f, 50}, {7, 2}},       //
        {{-1e30f, 1e30f}, {0, 7}},  // too far for an int
        {{255, 191}, {7, 7}},       //
    };
    for (const Case& c : cases) {
        EXPECT_EQ(finder.getTilePos(c.point), c.tile) << c.point.x << "," << c.point.y;
    }

    const std::vector<PathMapCoord> points = finder.convertTilePathToMapPath({{0, 0}, {1, 0}, {2, 1}});
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(eng::Vec2(points[2].x, points[2].y), eng::Vec2(64, 24));
    for (const PathMapCoord& p : points) EXPECT_FALSE(p.marker);
}

TEST_F(AStarTest, RoutesRunFromTheStartToTheTileBeforeTheTarget) {
    vlAStarPathFinder line("line3.map", 3, 1, 1, 1, eng::Vec2());
    EXPECT_EQ(line.FindPath({0, 0}, {2, 0}), (Tiles{{0, 0}, {1, 0}}));
    EXPECT_EQ(line.FindPath({0, 0}, {1, 0}), (Tiles{{0, 0}})) << "a neighbour: only the start";
    EXPECT_TRUE(line.FindPath({1, 0}, {1, 0}).empty()) << "already there";

    vlAStarPathFinder open("open8.map", 8, 8, 1, 1, eng::Vec2());
    // A diagonal step lowers F by 6 and a straight one keeps it: the diagonal is taken.
    EXPECT_EQ(open.FindPath({0, 0}, {7, 7}), (Tiles{{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}}));
    EXPECT_EQ(checkRoute(open, {7, 0}, {0, 3}, open.FindPath({7, 0}, {0, 3})), 3 * 14 + 4 * 10);
    EXPECT_EQ(checkRoute(open, {2, 5}, {2, 0}, open.FindPath({2, 5}, {2, 0})), 50);
}

TEST_F(AStarTest, BlockedTargetsAndSeparateRegionsHaveNoRoute) {
    vlAStarPathFinder wall("wall8.map", 8, 8, 1, 1, eng::Vec2());
    EXPECT_TRUE(wall.FindPath({0, 0}, {7, 7}).empty()) << "the wall runs across the map";
    EXPECT_TRUE(wall.FindPath({0, 0}, {4, 3}).empty()) << "the target is a wall";
    checkRoute(wall, {0, 0}, {3, 7}, wall.FindPath({0, 0}, {3, 7}));
}

TEST_F(AStarTest, DiagonalsNeverCutAWallsCorner) {
    vlAStarPathFinder pinch("pinch.map", 2, 2, 1, 1, eng::Vec2());
    EXPECT_TRUE(pinch.FindPath({0, 1}, {1, 0}).empty()) << "floors that touch only at a corner";

    vlAStarPathFinder corner("corner.map", 2, 2, 1, 1, eng::Vec2());
    EXPECT_EQ(corner.FindPath({0, 1}, {1, 0}), (Tiles{{0, 1}, {0, 0}})) << "one wall beside the diagonal";

    vlAStarPathFinder squeeze("squeeze.map", 4, 4, 1, 1, eng::Vec2());
    for (auto [start, target] : {std::pair{PathTileCoord{1, 1}, PathTileCoord{2, 2}},
                                 {PathTileCoord{2, 2}, PathTileCoord{1, 1}},
                                 {PathTileCoord{0, 0}, PathTileCoord{3, 3}}}) {
        const Tiles route = squeeze.FindPath(start, target);
        checkRoute(squeeze, start, target, route);
        EXPECT_GT(route.size(), 1u) << "the squeeze is no way through: " << show(route);
    }
}

TEST_F(AStarTest, TiesGoToTheLastNeighbourVisited) {
    // Both ways round the blocked middle cost 40. Equal F costs rise above the entries they
    // join in the heap, so of equal routes the one through the later row (top) or column
    // (right) of the neighbour walk wins.
    vlAStarPathFinder ring("ring.map", 3, 3, 1, 1, eng::Vec2());
    EXPECT_EQ(ring.FindPath({0, 1}, {2, 1}), (Tiles{{0, 1}, {0, 2}, {1, 2}, {2, 2}}));
    EXPECT_EQ(ring.FindPath({2, 1}, {0, 1}), (Tiles{{2, 1}, {2, 2}, {1, 2}, {0, 2}}));
    EXPECT_EQ(ring.FindPath({1, 0}, {1, 2}), (Tiles{{1, 0}, {2, 0}, {2, 1}, {2, 2}}));
    // Taking the best tile moves the heap's last entry to the top, and it sinks below a child
    // of equal F: round the notch, below (F 44, added first) goes ahead of above (F 44).
    vlAStarPathFinder notch("notch.map", 4, 3, 1, 1, eng::Vec2());
    EXPECT_EQ(notch.FindPath({3, 1}, {0, 1}), (Tiles{{3, 1}, {2, 0}, {1, 0}, {0, 0}}));
    // A tile whose cost falls rises only above entries of a higher F, not an equal one.
    vlAStarPathFinder detour("detour.map", 5, 4, 1, 1, eng::Vec2());
    EXPECT_EQ(detour.FindPath({0, 0}, {3, 2}),
              (Tiles{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {4, 1}, {4, 2}}));
}

TEST_F(AStarTest, ACheaperWayToAnOpenTileBecomesItsParent) {
    // (2, 1) is first reached diagonally from (3, 0) for 28, then straight from (3, 1) for 20.
    vlAStarPathFinder reroute("reroute.map", 5, 4, 1, 1, eng::Vec2());
    const Tiles route = reroute.FindPath({4, 1}, {0, 0});
    EXPECT_EQ(route, (Tiles{{4, 1}, {3, 1}, {2, 1}, {1, 1}, {0, 1}}));
    EXPECT_EQ(checkRoute(reroute, {4, 1}, {0, 0}, route), 50);
}

TEST_F(AStarTest, FindsTheOnlyWayThroughAMaze) {
    vlAStarPathFinder maze("maze31.map", 31, 31, 1, 1, eng::Vec2());
    ASSERT_TRUE(maze.hasMap());
    for (auto [start, target] : {std::pair{PathTileCoord{1, 1}, PathTileCoord{29, 29}},
                                 {PathTileCoord{29, 1}, PathTileCoord{1, 29}},
                                 {PathTileCoord{15, 15}, PathTileCoord{1, 1}},
                                 {PathTileCoord{29, 29}, PathTileCoord{27, 1}}}) {
        const Tiles expected = straightRoute(maze, start, target);
        ASSERT_FALSE(expected.empty()) << "the fixture's maze is connected";
        const Tiles route = maze.FindPath(start, target);
        EXPECT_EQ(route, expected) << show(route);
        checkRoute(maze, start, target, route);
    }
}

TEST_F(AStarTest, TileStatesAreWipedWhenTheMarkerPassesAMillion) {
    // The left and right halves never meet, so searches on the right leave the states of the
    // first search on the left untouched. After the wipe the marker restarts at the values
    // of that first search: stale states would look open and closed.
    vlAStarPathFinder wall("wall8.map", 8, 8, 1, 1, eng::Vec2());
    EXPECT_EQ(wall.getClosedMarker(), 10);
    checkRoute(wall, {0, 0}, {3, 7}, wall.FindPath({0, 0}, {3, 7}));
    EXPECT_EQ(wall.getClosedMarker(), 12);
    for (int i = 0; i < 499995; ++i) {
        if (wall.FindPath({5, 0}, {6, 0}).size() != 1u) FAIL() << "search " << i + 2;
    }
    EXPECT_EQ(wall.getClosedMarker(), 1000002);
    // The way back crosses the tiles the first search closed.
    const Tiles back = wall.FindPath({3, 7}, {0, 0});
    EXPECT_EQ(wall.getClosedMarker(), 12);
    vlAStarPathFinder fresh("wall8.map", 8, 8, 1, 1, eng::Vec2());
    EXPECT_EQ(back, fresh.FindPath({3, 7}, {0, 0})) << show(back);
}

TEST_F(AStarTest, UnusableSizesAndTilesOffTheGridAnswerNoRoute) {
    struct Case {
        int width, height;
        float tileWidth, tileHeight;
    };
    const Case cases[] = {{0, 4, 1, 1}, {4, -1, 1, 1}, {4, 4, 0, 1}, {4, 4, 1, -2}, {4, 4, NAN, 1}};
    for (const Case& c : cases) {
        log.clear();
        vlAStarPathFinder finder("open8.map", c.width, c.height, c.tileWidth, c.tileHeight, eng::Vec2());
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " tiles " +
                     std::to_string(c.tileWidth) + "x" + std::to_string(c.tileHeight));
        EXPECT_EQ(log.count("unusable map size"), 1u);
        EXPECT_TRUE(finder.FindPath({0, 0}, {1, 1}).empty());
        EXPECT_EQ(finder.getTilePos(eng::Vec2(10, 10)), (PathTileCoord{0, 0}));
        EXPECT_FALSE(finder.isWalkable(0, 0));
    }

    vlAStarPathFinder line("line3.map", 3, 1, 1, 1, eng::Vec2());
    for (auto [start, target] : {std::pair{PathTileCoord{-1, 0}, PathTileCoord{2, 0}},
                                 {PathTileCoord{0, 0}, PathTileCoord{3, 0}},
                                 {PathTileCoord{0, 1}, PathTileCoord{2, 0}},
                                 {PathTileCoord{0, 0}, PathTileCoord{0, -5}}}) {
        log.clear();
        EXPECT_TRUE(line.FindPath(start, target).empty()) << show({start, target});
        EXPECT_EQ(log.count("off the 3 x 1 map"), 1u) << show({start, target});
    }
}

TEST_F(AStarTest, TheOverlayShowsEachTileWallsOpaqueAndFloorsInvisible) {
    vlAStarPathFinder finder("rows.map", 3, 2, 20, 10, eng::Vec2());
    eng::RefPtr<eng::Node> parent = eng::Node::create();
    finder.addToDraw(parent.get());
    ASSERT_EQ(parent->getChildrenCount(), 1u);
    auto* layer = dynamic_cast<eng::SpriteBatch*>(parent->getChildren()[0]);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getLocalZOrder(), 10);
    ASSERT_EQ(layer->getChildrenCount(), 6u);
    size_t opaque = 0;
    std::set<std::pair<int, int>> covered;
    for (eng::Node* child : layer->getChildren()) {
        EXPECT_EQ(child->getLocalZOrder(), 2);
        // Each picture covers one tile.
        EXPECT_FLOAT_EQ(child->getContentSize().width * child->getScaleX(), 20);
        EXPECT_FLOAT_EQ(child->getContentSize().height * child->getScaleY(), 10);
        // Centred on the tile's map point, so it covers what getTilePos gives that tile.
        const PathTileCoord tile = finder.getTilePos(child->getPosition());
        EXPECT_EQ(finder.getMapPos(tile), child->getPosition());
        EXPECT_EQ(child->getAnchorPoint(), eng::Vec2(0.5f, 0.5f));
        covered.insert({tile.x, tile.y});
        EXPECT_EQ(child->getOpacity(), finder.isWalkable(tile.x, tile.y) ? 0 : 255)
            << tile.x << "," << tile.y;
        opaque += child->getOpacity() == 255;
    }
    EXPECT_EQ(covered.size(), 6u) << "every tile once";
    EXPECT_EQ(opaque, 1u);
}

}  // namespace
