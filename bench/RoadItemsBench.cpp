// One frame of a run through a dense road during a power boost: every road item's fade and
// contact, orbs eaten three at a time, obstacles and bumpers smashed, enemy balls swallowed.
#include <benchmark/benchmark.h>

#include <memory>

#include "frame/DataManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/core/TriggerWorld.h"
#include "player/Balls.h"
#include "player/EnemyBalls.h"
#include "player/MapDataRoad.h"
#include "player/PlayerBalls.h"
#include "player/PlayerCon.h"
#include "player/PlayerInput.h"
#include "player/PlayerRig.h"
#include "player/PlayerRunningState.h"
#include "track/RoadItemReach.h"
#include "track/RoadItemTemplates.h"

namespace {

// Lays out a crowded synthetic road, brings a player rig to a running, boosted state on it, then
// times single engine ticks. BoostRun depends on its order: the map is filled before items are
// placed from it, the rig is built after the road, and the boost starts only once the ball has
// been running. The benchmark loop renews the boost when it is about to lapse, so the measured
// frames stay in one mode of play.
constexpr float kRoadLength = 6000.0f;

MapData DenseMap() {
    MapData map;
    RoadItemData piece;
    for (float z = 0; z <= kRoadLength; z += 15.0f) piece.listPoint.push_back({0, 0, z});
    map.roadList.push_back(piece);
    auto object = [&map](MapObjectType type, float z, float side) {
        MapItemData item;
        item.mapObjectType = type;
        item.position = {side, 0, z};
        map.items.push_back(item);
    };
    const MapObjectType rows[] = {MapObjectType::ba_xanh, MapObjectType::Vang_do_xanh,
                                  MapObjectType::red_green};
    const MapObjectType hurts[] = {MapObjectType::tru_can_static, MapObjectType::Bay_xoay,
                                   MapObjectType::Bumper, MapObjectType::Dinh};
    int i = 0;
    // Makes 2,970 rows two units apart, from z = 40 to z = 5978. The extras below are picked by
    // remainders of i, so the layout is identical on each run.
    for (float z = 40; z < kRoadLength - 20; z += 2.0f, ++i) {
        object(rows[i % 3], z, 0);
        // i % 4 and i % 2 share parity, so entries 1 and 3 of hurts land at x = 1.5 and entries 0
        // and 2 at x = -1.5. Row 7, at z = 54, puts entry 3 at z = 55.
        if (i % 3 == 1) object(hurts[i % 4], z + 1.0f, (i % 2 ? 1.5f : -1.5f));
        if (i % 15 == 0) {
            MapItemData gate;
            gate.kind = MapItemKind::ScoreGate;
            gate.position = {0, 0, z + 0.5f};
            gate.settings =
                ScoreGateSettings{ScoreHandleType::Plus, 5, ScoreHandleType::Multiple, 2};
            map.items.push_back(gate);
        }
        if (i % 25 == 0) object(MapObjectType::khung_kinh, z + 1.5f, 0);
        if (i % 10 == 5) {
            EnemyBallData enemy;
            enemy.node.position = {-0.8f, 0, z};
            // Here i is 5, 15, 25 or 35 modulo 40, so the starting scores cycle through 10, 20, 30
            // and 40.
            enemy.initScore = 5 + i % 40;
            enemy.cubeizerPointList.push_back(
                {{-0.8f, 0, z - 1}, {-0.8f, 0, z - 2}, {-0.8f, 0, z - 3}});
            map.enemyBallList.push_back(enemy);
        }
    }
    return map;
}

struct BoostRun {
    eng::Engine engine;
    PlayerCon* con = nullptr;
    size_t items = 0;

    BoostRun() {
        // Headless, as the simulator runs: nothing drawn, so nothing posed for drawing.
        engine.SetPresentationPaused(true);
        auto* data = engine.CreateGameObject("Data")->AddComponent<DataManager>();
        data->gameData.level = 3;
        data->gameData.boostLevel = 100;  // a boost of 21.8 s, longer than the measured stretch
        auto* road = engine.CreateGameObject("Map")->AddComponent<MapDataRoad>();
        road->map = DenseMap();
        // Laid out under one node kept in reach of the ball, as the level's map does.
        eng::GameObject* itemsNode = engine.CreateGameObject("Items", road->transform());
        RoadItemTemplates::PlacedItems placed =
            RoadItemTemplates::PlaceMapItems(road->map, itemsNode->transform());
        road->gameObject()->AddComponent<RoadItemReach>()->TrackChildren(*itemsNode->transform());
        road->enemyBallList = placed.enemyBalls;
        // The enemy balls are in a list of their own, so both sizes are needed for the full count.
        items = placed.items.size() + placed.enemyBalls.size();
        con = BuildPlayerRig(DefaultBallModels(), DefaultTrails(), DefaultCharacters()).con;
        engine.Tick(1.0f / 60);
        engine.Tick(1.0f / 60);
        con->SwitchState(con->runningState.get());
        // 100 frames, about 1.7 s, of ordinary running before the boost, kept out of the timing.
        for (int f = 0; f < 100; ++f) engine.Tick(1.0f / 60);
        // Puts the time scale back to 1 whatever the warm-up left it at, so the boost starts at
        // normal speed.
        eng::Time::SetTimeScale(1.0f);
        con->runningState->PowerBoost();
        engine.Tick(1.0f / 60);
    }
};

void BM_RunFrameDuringBoostOnDenseMap(benchmark::State& state) {
    // Each repetition calls this function again and so gets a new road with its items uneaten;
    // building it falls before the timed loop.
    auto run = std::make_unique<BoostRun>();
    int frames = 0;
    for (auto _ : state) {
        run->engine.Tick(1.0f / 60);
        // Checked after the tick, so the next frame starts with a renewed boost. The restart
        // itself is excluded from the timing.
        if (run->con->PowerTimeLeft <= 0.01f) {
            state.PauseTiming();
            run->con->runningState->PowerBoost();
            state.ResumeTiming();
        }
        ++frames;
    }
    // The counters are read after the last frame, so score and z show how far the run got, while
    // items is the number placed at the start.
    state.counters["items"] = static_cast<double>(run->items);
    state.counters["statics"] = static_cast<double>(run->engine.Triggers().StaticCount());
    state.counters["dynamics"] = static_cast<double>(run->engine.Triggers().DynamicCount());
    state.counters["cell"] = run->engine.Triggers().CellSize();
    state.counters["score"] = run->con->playerBall->Score();
    state.counters["z"] = run->con->transform()->GetPosition().z;
}
// 2 000 frames run 33 s of road at boost speed: well inside the 6 000-unit road.
BENCHMARK(BM_RunFrameDuringBoostOnDenseMap)
    ->Iterations(2000)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
