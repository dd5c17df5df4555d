// Loading maps: the largest shipped map and a generated 5 000-item map, from text to a checked
// MapData (parse, validation, placement along the road).
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/core/DataFiles.h"
#include "track/MapGenerator.h"
#include "track/MapLoader.h"
#include "track/RoadGeometry.h"

namespace {

std::string ReadMap(const std::string& name) {
    std::ifstream in(eng::DataFiles::Root() + "/maps/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void LoadText(benchmark::State& state, const std::string& text) {
    size_t items = 0;
    for (auto _ : state) {
        const MapLoadResult result = MapLoader::LoadText(text, "bench.json");
        if (!result.Ok()) {
            state.SkipWithError(result.ErrorText().c_str());
            return;
        }
        items = result.map->items.size();
        benchmark::DoNotOptimize(result.map->items.data());
    }
    state.counters["items"] = static_cast<double>(items);
    state.counters["bytes"] = static_cast<double>(text.size());
}

void BM_LoadLargestShippedMap(benchmark::State& state) {
    LoadText(state, ReadMap("m12_summit_run.json"));
}
BENCHMARK(BM_LoadLargestShippedMap)->Unit(benchmark::kMicrosecond);

void BM_LoadGenerated5000ItemMap(benchmark::State& state) {
    LoadText(state, MapGenerator::GenerateLongMap(5000, 1).dump(1));
}
BENCHMARK(BM_LoadGenerated5000ItemMap)->Unit(benchmark::kMillisecond);

// The JSON parse alone, to tell the cost of checking and placing from the cost of reading text.
void BM_ParseGenerated5000ItemMap(benchmark::State& state) {
    const std::string text = MapGenerator::GenerateLongMap(5000, 1).dump(1);
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::ordered_json::parse(text));
}
BENCHMARK(BM_ParseGenerated5000ItemMap)->Unit(benchmark::kMillisecond);

// Placing one item: a lookup in the road's length table.
void BM_RoadPoseAtDistance(benchmark::State& state) {
    const auto json = MapGenerator::GenerateLongMap(5000, 1);
    const auto map = MapLoader::LoadJson(json, "bench.json").map;
    const RoadPath road =
        RoadPath::CatmullRom(GetPath(map->roadList, 0, 0), ROAD_PIECE_PATH_RESOLUTION);
    float d = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(road.AtDistance(d));
        d += 7.3f;
        if (d > road.Length()) d = 0;
    }
}
BENCHMARK(BM_RoadPoseAtDistance);

}  // namespace
