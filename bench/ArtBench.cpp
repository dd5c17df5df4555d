#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "frame/Enums.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "presentation/art/ArtKit.h"
#include "presentation/art/CostumeCharacters.h"
#include "presentation/art/ItemArt.h"
#include "presentation/art/RoadArt.h"

// Dressing a crowded map: 2000 orbs and 300 moving obstacles share a handful of meshes, so after
// the first copy each one costs only its scene nodes.
static void BM_DressCrowdedMap(benchmark::State& state) {
    for (auto _ : state) {
        eng::Engine engine;
        for (int i = 0; i < 2000; ++i)
            ItemArt::DressMapObject(*engine.CreateGameObject("Orb"),
                                    i % 2 ? MapObjectType::Orb_blue : MapObjectType::Orb_yellow);
        for (int i = 0; i < 300; ++i)
            ItemArt::DressMapObject(*engine.CreateGameObject("Obstacle"),
                                    static_cast<MapObjectType>(i % 2 ? 1 : 14));
        state.counters["meshes"] = static_cast<double>(ArtCache::Of(engine).MeshCount());
    }
}
BENCHMARK(BM_DressCrowdedMap)->Unit(benchmark::kMillisecond);

// The road of a long level: 600 units of curving road in 60-unit pieces.
static void BM_BuildRoad600(benchmark::State& state) {
    std::vector<eng::Vector3> path;
    for (int i = 0; i <= 300; ++i) path.emplace_back(6.0f * std::sin(i * 0.05f), 0.0f, i * 2.0f);
    size_t triangles = 0;
    for (auto _ : state) {
        eng::MeshRef mesh = RoadArt::BuildRoadMesh(path, 7.0f);
        triangles = mesh->TriangleCount();
        benchmark::DoNotOptimize(mesh);
    }
    state.counters["triangles"] = static_cast<double>(triangles);
}
BENCHMARK(BM_BuildRoad600)->Unit(benchmark::kMillisecond);

// Every runner character built from nothing (first use in a session, e.g. opening the shop).
static void BM_BuildAllRunners(benchmark::State& state) {
    for (auto _ : state) {
        eng::Engine engine;
        for (int i = 0; i < EnumCount<ItemId>(); ++i)
            CostumeCharacters::DressRunner(*engine.CreateGameObject("Runner"),
                                           static_cast<ItemId>(i));
    }
}
BENCHMARK(BM_BuildAllRunners)->Unit(benchmark::kMillisecond);
