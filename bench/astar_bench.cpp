// astar_bench.cpp — grid A* on a 256 × 256 maze.
//
// The maze is the committed path map maze256.map (tools/fixtures/make_fixtures.py): a perfect
// maze whose floor cells sit on odd coordinates, so every route is the one corridor between
// two cells and a long one winds through a large part of the map. Searches reuse the finder's
// arrays as in play. Counters: tiles in the route, and the share of the map it covers.
// Not part of ./test. Run: build/bench/astar_bench
#include <benchmark/benchmark.h>

#include <utility>
#include <vector>

#include "eng/Log.h"
#include "eng/Random.h"
#include "facilities/vlAStarPathFinder.h"

namespace {

constexpr int kSide = 256;
constexpr int kLastCell = 253;  // the last odd coordinate inside the border walls

vlAStarPathFinder& maze() {
    static vlAStarPathFinder finder(SL_FIXTURE_DIR "/maze256.map", kSide, kSide, 1, 1, eng::Vec2());
    return finder;
}

void BM_MazeCornerToCorner(benchmark::State& state) {
    vlAStarPathFinder& finder = maze();
    if (!finder.hasMap()) {
        state.SkipWithError("maze256.map is missing");
        return;
    }
    size_t tiles = 0;
    for (auto _ : state) {
        std::vector<PathTileCoord> route = finder.FindPath({1, 1}, {kLastCell, kLastCell});
        tiles = route.size();
        benchmark::DoNotOptimize(route.data());
    }
    state.counters["route_tiles"] = double(tiles);
    state.counters["map_share"] = double(tiles) / (kSide * kSide);
}
BENCHMARK(BM_MazeCornerToCorner)->Unit(benchmark::kMicrosecond);

// Random cell pairs, drawn once (the same pairs in every run: lrand48 is not seeded).
void BM_MazeRandomPairs(benchmark::State& state) {
    vlAStarPathFinder& finder = maze();
    if (!finder.hasMap()) {
        state.SkipWithError("maze256.map is missing");
        return;
    }
    static const std::vector<std::pair<PathTileCoord, PathTileCoord>> pairs = [] {
        std::vector<std::pair<PathTileCoord, PathTileCoord>> drawn;
        auto cell = [] { return 1 + 2 * int(eng::Random::next() % ((kLastCell + 1) / 2)); };
        for (int n = 0; n < 64; ++n) drawn.push_back({{cell(), cell()}, {cell(), cell()}});
        return drawn;
    }();
    size_t i = 0, tiles = 0, searches = 0;
    for (auto _ : state) {
        const auto& [from, to] = pairs[i++ % pairs.size()];
        std::vector<PathTileCoord> route = finder.FindPath(from, to);
        tiles += route.size();
        ++searches;
        benchmark::DoNotOptimize(route.data());
    }
    state.counters["route_tiles"] = searches ? double(tiles) / double(searches) : 0;
}
BENCHMARK(BM_MazeRandomPairs)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    eng::setLogToStderr(false);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
