// Cost of the player's run: one frame of the whole engine while the rig runs a long straight road
// and the finger weaves from side to side, and a full run of such a road from start to end.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

#include "frame/DataManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "player/MapDataRoad.h"
#include "player/PlayerBonusState.h"
#include "player/PlayerCon.h"
#include "player/PlayerRig.h"
#include "player/PlayerRunningState.h"

namespace {

MapData LongRoad(float length, int points) {
    MapData map;
    RoadItemData piece;
    for (int i = 0; i < points; ++i) {
        const float z = length * static_cast<float>(i) / static_cast<float>(points - 1);
        piece.listPoint.push_back({6.0f * std::sin(z / 40.0f), 0.0f, z});
    }
    map.roadList.push_back(piece);
    return map;
}

struct RunScene {
    eng::ScopedLogCapture quiet;
    eng::Engine engine;
    PlayerCon* con = nullptr;
    float pointerX = 540;
    int frame = 0;

    explicit RunScene(float length) {
        engine.CreateGameObject("Data")->AddComponent<DataManager>();
        engine.CreateGameObject("Map")->AddComponent<MapDataRoad>()->map = LongRoad(length, 200);
        con = BuildPlayerRig(DefaultBallModels(), DefaultTrails(), DefaultCharacters()).con;
        engine.Tick(1.0f / 60);
        engine.Tick(1.0f / 60);
        con->SwitchState(con->runningState.get());
        engine.GetInput().Queue({eng::PointerEvent::Type::Down, {pointerX, 900}, 0});
    }
    void Frame() {
        // A bot that sweeps the finger back and forth across the screen.
        pointerX += ((frame / 90) % 2 == 0) ? 9.0f : -9.0f;
        engine.GetInput().Queue({eng::PointerEvent::Type::Move, {pointerX, 900}, 0});
        engine.Tick(1.0f / 60);
        ++frame;
    }
};

void BM_RunFrame(benchmark::State& state) {
    RunScene scene(1.0e6f);
    for (int i = 0; i < 120; ++i) scene.Frame();  // past the slow start
    for (auto _ : state) scene.Frame();
    state.SetLabel("one 60 Hz frame of a run, whole engine");
}
BENCHMARK(BM_RunFrame);

void BM_FullRoad(benchmark::State& state) {
    const float length = static_cast<float>(state.range(0));
    double simulated = 0, real = 0;
    for (auto _ : state) {
        RunScene scene(length);
        const auto t0 = std::chrono::steady_clock::now();
        int frames = 0;
        while (scene.con->currentState() != scene.con->bonusState.get() && frames < 200000) {
            scene.Frame();
            ++frames;
        }
        real += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        simulated += frames / 60.0;
    }
    state.counters["sim_to_real"] = simulated / real;
}
BENCHMARK(BM_FullRoad)->Arg(600)->Arg(3000)->Unit(benchmark::kMillisecond);

}  // namespace
