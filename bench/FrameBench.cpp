// Frame benchmarks: saving and loading the progress record, and effect pool traffic.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "frame/AssetHolder.h"
#include "frame/ConfigAssets.h"
#include "frame/DataManager.h"
#include "frame/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/null/MemoryPreferenceStore.h"
#include "presentation/Effect.h"
#include "presentation/EffectListSO.h"
#include "presentation/EffectPool.h"

namespace {

// A record as a long-playing player has it: every map full, 300 levels reported.
void FillRecord(GameData& record) {
    record.money = 123456789;
    record.level = 300;
    record.bestDist = 187.625f;
    for (int i = 0; i < 300; ++i) {
        record.levelCheckpointStart.push_back(i);
        record.levelCheckPointEnd.push_back(i);
    }
    for (int i = 0; i < 11; ++i) record.notifyBall.push_back(i);
}

struct DataScene {
    eng::Engine engine;
    DataManager* data = nullptr;
    DataScene() {
        engine.Services().Set<eng::IPreferenceStore>(
            std::make_shared<eng::MemoryPreferenceStore>());
        data = engine.CreateGameObject("DataManager")->AddComponent<DataManager>();
        FillRecord(data->gameData);
    }
};

void BM_SaveData(benchmark::State& state) {
    eng::Log::SetConsoleDebugEnabled(false);
    DataScene scene;
    for (auto _ : state) scene.data->SaveData();
}
BENCHMARK(BM_SaveData);

void BM_LoadData(benchmark::State& state) {
    eng::Log::SetConsoleDebugEnabled(false);
    DataScene scene;
    scene.data->SaveData();
    for (auto _ : state) {
        scene.data->LoadData();
        benchmark::DoNotOptimize(scene.data->gameData.money);
    }
}
BENCHMARK(BM_LoadData);

void BM_SaveThenLoadData(benchmark::State& state) {
    eng::Log::SetConsoleDebugEnabled(false);
    DataScene scene;
    for (auto _ : state) {
        scene.data->SaveData();
        scene.data->LoadData();
    }
    state.counters["bytes"] = static_cast<double>(DataConvert::ToText(scene.data->gameData).size());
}
BENCHMARK(BM_SaveThenLoadData);

std::shared_ptr<EffectListSO> EffectList() {
    using Json = nlohmann::ordered_json;
    Json root = {{"format", 1}, {"effectDatas", Json::array()}};
    for (int i = 0; i < EnumCount<EffectType>(); ++i)
        root["effectDatas"].push_back(
            {{"type", std::string(EnumName(static_cast<EffectType>(i)))},
             {"lifeTime", 1000.0},
             {"particles", {{"bursts", {{{"time", 0}, {"count", 20}}}}}}});
    ConfigReader reader("bench");
    return EffectListSO::Read(reader, root);
}

struct PoolScene {
    eng::Engine engine;
    EffectPool* pool = nullptr;
    PoolScene() {
        auto assets = std::make_shared<ConfigAssets>();
        assets->effectListSO = EffectList();
        engine.Services().Set<ConfigAssets>(assets);
        engine.CreateGameObject("AssetHolder")->AddComponent<AssetHolder>();
        engine.CreateGameObject("GameManager")->AddComponent<GameManager>();
        pool = engine.CreateGameObject("EffectPool")->AddComponent<EffectPool>();
        engine.Tick(1.0f / 60);
    }
};

// N effects handed out and taken back, their copies already made (the steady state of a run);
// copies are created by the first round, outside the timing. A run has tens out at once.
// Each round ends with one engine frame.
void BM_EffectPoolPopPush(benchmark::State& state) {
    eng::Log::SetConsoleDebugEnabled(false);
    const int n = static_cast<int>(state.range(0));
    PoolScene scene;
    std::vector<Effect*> out;
    out.reserve(n);
    auto round = [&] {
        for (int i = 0; i < n; ++i)
            out.push_back(scene.pool->Pop(static_cast<EffectType>(1 + i % 17), {0, 0, float(i)}));
        for (Effect* e : out) scene.pool->Push(e->effectType, e);
        out.clear();
        // One frame, as in play: the engine sweeps the countdowns that the pushes stopped.
        scene.engine.Tick(0.0f);
    };
    round();
    for (auto _ : state) round();
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_EffectPoolPopPush)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The same including the creation of the 10 000 copies from their templates.
void BM_EffectPoolFirstPop10000(benchmark::State& state) {
    eng::Log::SetConsoleDebugEnabled(false);
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<PoolScene>();
        state.ResumeTiming();
        for (int i = 0; i < 10000; ++i)
            scene->pool->Pop(static_cast<EffectType>(1 + i % 17), {0, 0, float(i)});
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_EffectPoolFirstPop10000)->Unit(benchmark::kMillisecond);

}  // namespace
