// The shops headless: opening each (every button set up from the record, the equipped item
// selected and its preview model built) and one frame of a shop whose page is gliding (the
// shop's own update and the screen's layout and draw list).
#include <benchmark/benchmark.h>

#include <memory>

#include "frame/DataManager.h"
#include "frame/GameManager.h"
#include "game/GameScene.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/null/MemoryPreferenceStore.h"
#include "platform/null/NullStoreReview.h"
#include "platform/ui/UiSystem.h"
#include "screens/CanvasAlphabetShop.h"
#include "screens/CanvasBallShop.h"
#include "screens/CanvasHome.h"
#include "screens/UIManager.h"

namespace {

// The game scene at its home screen, with a record that owns a few of everything.
struct ShopScene {
    eng::ScopedLogCapture quiet;
    eng::Engine engine;
    ShopScene() {
        engine.Services().Set<eng::IPreferenceStore>(
            std::make_shared<eng::MemoryPreferenceStore>());
        engine.Services().Set<eng::IStoreReview>(std::make_shared<eng::NullStoreReview>());
        GameScene::LoadConfig(engine);
        GameScene::Register(engine);
        engine.LoadScene(GameScene::kGameIndex);
        for (int i = 0; i < 5; ++i) engine.Tick(1.0f / 60);
        GameData& record = DataManager::ins->gameData;
        record.level = 12;
        for (int i = 1; i < 30; i += 3)
            record.itemState.Set(static_cast<ItemId>(i), ItemState::Unlock);
        for (int i = 1; i < 6; ++i) record.ballState.Set(static_cast<BallId>(i), BallState::Unlock);
        record.ballState.Set(BallId::Ball6, BallState::Lock);
        record.notifyBall = {6};
        // Each screen built once, as the first opening of a session does.
        for (UICanvasID id : {UICanvasID::AlphabetShop, UICanvasID::BallShop}) {
            UIManager::ins->OpenUI(id);
            engine.Tick(1.0f / 60);
            UIManager::ins->CloseUI(id);
        }
    }
};

void OpenShop(benchmark::State& state, UICanvasID id) {
    ShopScene scene;
    UIManager* ui = UIManager::ins.Get();
    for (auto _ : state) {
        ui->OpenUI(id);
        state.PauseTiming();
        ui->CloseUI(id);
        // The previews replaced by the opening go at the end of a frame.
        scene.engine.Tick(1.0f / 60);
        state.ResumeTiming();
    }
}

void BM_OpenAlphabetShop(benchmark::State& state) {
    OpenShop(state, UICanvasID::AlphabetShop);
}
BENCHMARK(BM_OpenAlphabetShop)->Unit(benchmark::kMicrosecond);

void BM_OpenBallShop(benchmark::State& state) {
    OpenShop(state, UICanvasID::BallShop);
}
BENCHMARK(BM_OpenBallShop)->Unit(benchmark::kMicrosecond);

void GlidingFrame(benchmark::State& state, UICanvasID id) {
    ShopScene scene;
    UICanvas* shop = UIManager::ins->OpenUI(id);
    auto* alpha = dynamic_cast<CanvasAlphabetShop*>(shop);
    auto* balls = dynamic_cast<CanvasBallShop*>(shop);
    eng::UiSystem& ui = eng::UiSystem::Of(scene.engine);
    int frame = 0;
    for (auto _ : state) {
        // Turned the page every few frames, so the scroll is always on its way somewhere.
        if (frame++ % 20 == 0) {
            if (alpha) alpha->curpage = (alpha->curpage + 1) % alpha->NumOfPage();
            if (balls) balls->curpage = (balls->curpage + 1) % balls->numOfPage;
        }
        shop->Update();
        benchmark::DoNotOptimize(ui.BuildDrawList());
    }
}

void BM_AlphabetShopGlidingFrame(benchmark::State& state) {
    GlidingFrame(state, UICanvasID::AlphabetShop);
}
BENCHMARK(BM_AlphabetShopGlidingFrame)->Unit(benchmark::kMicrosecond);

void BM_BallShopGlidingFrame(benchmark::State& state) {
    GlidingFrame(state, UICanvasID::BallShop);
}
BENCHMARK(BM_BallShopGlidingFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
