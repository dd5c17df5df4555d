// Frame cost of the bonus shot: the rig shot through a 40-row block field (120 blocks with their
// labels), breaking a block every few frames with effects, counting and the field's colour, the
// way the simulator steps it at 60 Hz. One benchmark iteration is one frame of the shot; a shot
// that ends is set up afresh outside the timing.

#include <benchmark/benchmark.h>

#include <memory>

#include "bonus/BonusLinks.h"
#include "bonus/BreakBlock.h"
#include "bonus/BreakBlockBuilder.h"
#include "bonus/PlayerBonusState.h"
#include "frame/AssetHolder.h"
#include "frame/DataManager.h"
#include "game/GameScene.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "player/MapDataRoad.h"
#include "player/PlayerBalls.h"
#include "player/PlayerCon.h"
#include "player/PlayerInput.h"
#include "player/PlayerRig.h"
#include "presentation/EffectPool.h"

namespace {

class BenchFieldMap : public eng::Component, public BonusMapLink, public BonusLevelLink {
public:
    PlayerNode start, end, stand;
    int counted = 0;
    bool IsBeizerPath() const override { return false; }
    eng::Transform* EndStartPoint() const override { return start.get(); }
    eng::Transform* EndEndPoint() const override { return end.get(); }
    eng::Transform* LastRoadPos() const override { return start.get(); }
    eng::Transform* StandPoint() const override { return stand.get(); }
    void SetStandPoint(eng::Transform* point) override { stand = point; }
    void AddBreakBlock(int num) override { counted += num; }
    void BallReachEndStageHandle() override {}
    void UpdateMoney() override {}
};

struct ShotScene {
    eng::Engine engine;
    PlayerCon* con = nullptr;
    BenchFieldMap* field = nullptr;

    ShotScene(int rows, bool power) {
        eng::Time::SetTimeScale(1.0f);
        GameScene::LoadConfig(engine);
        auto* data = engine.CreateGameObject("DataManager")->AddComponent<DataManager>();
        data->gameData.playerScore = 5000;
        engine.CreateGameObject("AssetHolder")->AddComponent<AssetHolder>();
        engine.CreateGameObject("EffectPool")->AddComponent<EffectPool>();
        auto* road = engine.CreateGameObject("Map")->AddComponent<MapDataRoad>();
        RoadItemData piece;
        piece.listPoint = {{0, 0, 0}, {0, 0, 30}};
        road->map.roadList.push_back(piece);
        field = engine.CreateGameObject("Field Map")->AddComponent<BenchFieldMap>();
        field->start = engine.CreateGameObject("Start");
        field->start->SetPosition({0, 0, 30});
        field->end = engine.CreateGameObject("End");
        field->end->SetPosition({0, 0, 40});
        con = BuildPlayerRig(DefaultBallModels(), DefaultTrails(), DefaultCharacters()).con;
        BreakBlockBuilder* builder = BuildBreakBlockBuilder();
        builder->numOfRow = rows;
        builder->Setup(field->start.get(), field->end.get());
        builder->Build();
        engine.Tick(1.0f / 60);
        engine.Tick(1.0f / 60);
        con->transform()->SetPosition({0, 0, 30});
        con->PowerTimeLeft = power ? 1.0f : 0.0f;
        con->SwitchState(con->bonusState.get());
    }
    bool Shooting() const { return con->bonusState->IsMovable(); }
};

void RunShot(benchmark::State& state, bool power) {
    eng::ScopedLogCapture quiet;
    const int rows = static_cast<int>(state.range(0));
    auto scene = std::make_unique<ShotScene>(rows, power);
    int64_t frames = 0;
    for (auto _ : state) {
        scene->engine.Tick(1.0f / 60);
        ++frames;
        if (!scene->Shooting()) {
            state.PauseTiming();
            scene.reset();
            scene = std::make_unique<ShotScene>(rows, power);
            state.ResumeTiming();
        }
    }
    state.counters["frames"] = static_cast<double>(frames);
}

void BM_BonusShotFrame(benchmark::State& state) {
    RunShot(state, false);
}
void BM_BonusShotFramePowerBoost(benchmark::State& state) {
    RunShot(state, true);
}

// The field's layout at map load, on a pool that is already full.
void BM_BreakBlockBuild(benchmark::State& state) {
    eng::ScopedLogCapture quiet;
    ShotScene scene(static_cast<int>(state.range(0)), false);
    BreakBlockBuilder* builder = BreakBlockBuilder::ins.Get();
    for (auto _ : state) {
        builder->RetrieveBlock();
        builder->Setup(scene.field->start.get(), scene.field->end.get());
        builder->Build();
        state.PauseTiming();
        scene.engine.Tick(1.0f / 60);  // the old rows and tall blocks go
        state.ResumeTiming();
    }
}

}  // namespace

// 1742 rows: the field after a thousand levels of a player who keeps reaching its end.
BENCHMARK(BM_BonusShotFrame)->Arg(40)->Arg(1742)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BonusShotFramePowerBoost)->Arg(40)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BreakBlockBuild)->Arg(40)->Arg(1742)->Unit(benchmark::kMicrosecond);
