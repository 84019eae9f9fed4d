// PathTileCoord.h — one tile of a path-finder grid: x from the left, y from the bottom.
#pragma once

/// A tile of the grid.
struct PathTileCoord {
    int x = 0;
    int y = 0;
    bool operator==(const PathTileCoord&) const = default;
};
