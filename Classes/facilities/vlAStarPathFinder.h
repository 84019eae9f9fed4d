// vlAStarPathFinder.h — A* routes on an 8-connected tile grid read from a path-map file.
//
// Path map: width × height raw bytes, no header, rows from the top row down, x left to right;
// bytes below 128 are walls. Diagonal steps cost 14, straight ones 10, and a diagonal never
// cuts the corner of a wall. The open list is a binary heap of item numbers; tile states
// carry a search marker, so a search starts without clearing anything (the states are wiped
// only when the marker grows past a million). A route runs from the start tile to the tile
// before the target. Depends on PathTileCoord, PathMapCoord, eng Node/SpriteBatch (drawing).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "eng/Types.h"
#include "facilities/PathMapCoord.h"
#include "facilities/PathTileCoord.h"

namespace eng {
class Node;
}

/// A grid path finder.
class vlAStarPathFinder {
public:
    /// Value of a blocked tile in the walkability grid (walkable: 0).
    static constexpr uint8_t kBlocked = 255;

    /// Reads the path map `fileName` (found through the search paths) of width × height tiles,
    /// each tileWidth × tileHeight in the world. Sizes of 0 or less make a finder without a map.
    vlAStarPathFinder(const std::string& fileName, int width, int height, float tileWidth, float tileHeight,
                      eng::Vec2 origin);
    vlAStarPathFinder(const vlAStarPathFinder&) = delete;
    vlAStarPathFinder& operator=(const vlAStarPathFinder&) = delete;

    /// The world point of tile t: (t.x × tileWidth, t.y × tileHeight).
    eng::Vec2 getMapPos(PathTileCoord t) const;
    /// The tile whose world point (getMapPos) is nearest to p, clamped to the grid.
    PathTileCoord getTilePos(eng::Vec2 p) const;
    /// The route from start to the tile before target; empty when start = target, the
    /// target is blocked, either tile is off the grid, or there is no route.
    std::vector<PathTileCoord> FindPath(PathTileCoord start, PathTileCoord target);
    /// getMapPos of every tile, in order, without markers.
    std::vector<PathMapCoord> convertTilePathToMapPath(const std::vector<PathTileCoord>& tiles) const;
    /// Debug overlay under `parent`: one picture per tile, walls opaque, walkable tiles invisible.
    void addToDraw(eng::Node* parent) const;

    int getWidth() const { return width; }
    int getHeight() const { return height; }
    /// True when the map file was read (even short or long).
    bool hasMap() const { return mapLoaded; }
    /// True when tile (x, y) is on the grid and walkable.
    bool isWalkable(int x, int y) const;
    /// The marker of closed tiles in the last search.
    int getClosedMarker() const { return closedMarker; }

private:
    bool onGrid(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    size_t tileIndex(int x, int y) const { return size_t(y) * size_t(width) + size_t(x); }
    void readMap(const std::string& fileName);
    /// Moves heap entry `m` towards the top while its F is below its parent's (or equal,
    /// when `onTies`).
    void siftUp(int m, bool onTies);
    void siftDown();

    int width = 0, height = 0;
    float tileWidth = 0, tileHeight = 0;
    eng::Vec2 origin;
    int closedMarker = 10;
    bool mapLoaded = false;
    std::vector<uint8_t> walkability;  // per tile: kBlocked or 0

    // Search arrays, sized once for the grid (no allocation per search).
    std::vector<int> openList;  // heap of item numbers, 1-based
    int openCount = 0;
    std::vector<int> openX, openY, Fcost, Hcost;  // per item
    std::vector<int> tileState;                   // per tile: search marker
    std::vector<int> parentX, parentY, Gcost;     // per tile
};
