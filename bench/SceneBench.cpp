// The scene cycle headless: a level reload (saving the record, tearing the game scene down and
// building it again up to the home screen's first frame), which the 0.15 s flash has to hide;
// and the start of the app up to the first frame of the loading screen.
#include <benchmark/benchmark.h>

#include <memory>

#include "frame/GameManager.h"
#include "game/GameScene.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/null/MemoryPreferenceStore.h"
#include "platform/null/NullStoreReview.h"
#include "screens/CanvasHome.h"
#include "screens/CanvasLoading.h"
#include "screens/UIManager.h"

namespace {

void Prepare(eng::Engine& engine) {
    engine.Services().Set<eng::IPreferenceStore>(std::make_shared<eng::MemoryPreferenceStore>());
    engine.Services().Set<eng::IStoreReview>(std::make_shared<eng::NullStoreReview>());
    GameScene::LoadConfig(engine);
    GameScene::Register(engine);
}

void BM_LevelReloadToHome(benchmark::State& state) {
    eng::ScopedLogCapture quiet;
    eng::Engine engine;
    Prepare(engine);
    engine.LoadScene(GameScene::kGameIndex);
    for (int i = 0; i < 5; ++i) engine.Tick(1.0f / 60);
    for (auto _ : state) {
        GameManager::ins->ReloadLevel();
        engine.Tick(1.0f / 60);  // save, teardown, build
        engine.Tick(1.0f / 60);  // scene start: map, home state, home screen
        if (!UIManager::ins || !UIManager::ins->IsUICanvasOpened(UICanvasID::Home)) {
            state.SkipWithError("the home screen did not open after the reload");
            break;
        }
        quiet.sink().Clear();
    }
}
BENCHMARK(BM_LevelReloadToHome)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_StartupToFirstLoadingFrame(benchmark::State& state) {
    eng::ScopedLogCapture quiet;
    for (auto _ : state) {
        eng::Engine engine;
        Prepare(engine);
        engine.LoadScene(GameScene::kStartupIndex);
        engine.Tick(1.0f / 60);  // builds the start-up scene
        engine.Tick(1.0f / 60);  // its first frame: the loading routine starts
        if (!engine.FindObjectOfType<CanvasLoading>()) {
            state.SkipWithError("no loading screen");
            break;
        }
        quiet.sink().Clear();
    }
}
BENCHMARK(BM_StartupToFirstLoadingFrame)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
