// The map authoring tools: proving every shipped map under five seeds (the whole command, its
// runs side by side as authors run it) and generating one playable 600-unit map.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "track/MapGenerator.h"
#include "track/MapLoader.h"

namespace {

#ifdef SUMBALL_MAPS_TOOL
void BM_ProveShippedMapsFiveSeeds(benchmark::State& state) {
    const std::string command = std::string("\"") + SUMBALL_MAPS_TOOL +
                                "\" prove --seeds 5 --data \"" + SUMBALL_BENCH_DATA_DIR +
                                "\" > /dev/null 2>&1";
    for (auto _ : state) {
        const int code = std::system(command.c_str());
        if (code != 0) {
            state.SkipWithError("sumball-maps prove failed: a shipped map is lost or broken");
            return;
        }
    }
}
BENCHMARK(BM_ProveShippedMapsFiveSeeds)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
#endif

void BM_GeneratePlayableMap600(benchmark::State& state) {
    const bool bezier = state.range(0) != 0;
    uint32_t seed = 1;
    for (auto _ : state) {
        auto map = MapGenerator::GeneratePlayableMap(seed++, 0.5f, 600, bezier);
        benchmark::DoNotOptimize(map);
    }
}
BENCHMARK(BM_GeneratePlayableMap600)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Generating and checking it, as `generate` followed by `validate` does.
void BM_GenerateAndLoadPlayableMap600(benchmark::State& state) {
    uint32_t seed = 1;
    for (auto _ : state) {
        const MapLoadResult loaded = MapLoader::LoadJson(
            MapGenerator::GeneratePlayableMap(seed++, 0.5f, 600, false), "generated.json");
        if (!loaded.Ok()) {
            state.SkipWithError("a generated map does not load");
            return;
        }
    }
}
BENCHMARK(BM_GenerateAndLoadPlayableMap600)->Unit(benchmark::kMicrosecond);

}  // namespace
