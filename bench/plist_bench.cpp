// plist_bench.cpp — reading property lists whose dictionaries hold many keys.
//
// Each iteration parses one document of N string entries in one dictionary (XML text made
// once per size, outside the timing). The complexity fit should come out linear: a reader
// that searches the dictionary for every key it adds turns quadratic past a few thousand
// keys. Not part of ./test. Run: build/bench/plist_bench
#include <benchmark/benchmark.h>

#include <string>

#include "eng/PropertyList.h"
#include "eng/Value.h"

namespace {

std::string documentOf(long keys) {
    std::string xml = "<plist version=\"1.0\"><dict>";
    for (long i = 0; i < keys; ++i) {
        const std::string n = std::to_string(i);
        xml += "<key>key" + n + "</key><string>value " + n + "</string>";
    }
    return xml + "</dict></plist>";
}

void BM_ReadDictionary(benchmark::State& state) {
    const std::string xml = documentOf(state.range(0));
    for (auto _ : state) {
        auto value = eng::PropertyList::parse(xml, "bench");
        benchmark::DoNotOptimize(value);
        if (!value || value->asDict().size() != size_t(state.range(0))) state.SkipWithError("not read");
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ReadDictionary)
    ->RangeMultiplier(10)
    ->Range(100, 100000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

void BM_LookUpEveryKey(benchmark::State& state) {
    eng::ValueDict dict;
    for (long i = 0; i < state.range(0); ++i) dict.set("key" + std::to_string(i), "v");
    for (auto _ : state) {
        size_t found = 0;
        for (long i = 0; i < state.range(0); ++i) found += dict.has("key" + std::to_string(i));
        benchmark::DoNotOptimize(found);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LookUpEveryKey)
    ->RangeMultiplier(10)
    ->Range(100, 100000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
