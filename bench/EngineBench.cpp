// Frame cost of the engine itself: a scene of idle objects, and routine scheduling.
#include <benchmark/benchmark.h>

#include "platform/core/Engine.h"

namespace {

// The only per-object work is one increment, so the scene benchmark mostly measures the engine's
// own overhead.
class Idle : public eng::Component {
public:
    void Update() override { ++ticks; }
    int ticks = 0;
};

void BM_TickIdleScene(benchmark::State& state) {
    eng::Engine engine;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        eng::GameObject* go = engine.CreateGameObject("idle");
        go->AddComponent<Idle>();
        if (i % 4 == 0) go->transform()->SetParent(nullptr);
    }
    // One frame runs untimed, keeping any first-frame work on the new objects out of the figure.
    engine.Tick(1.0f / 60.0f);
    for (auto _ : state) engine.Tick(1.0f / 60.0f);
    // Counts object updates rather than frames: 10 iterations over 5000 objects report 50000
    // items.
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_TickIdleScene)->Arg(5000)->Unit(benchmark::kMicrosecond);

void BM_ScheduleAndRunDelayedTasks(benchmark::State& state) {
    eng::Engine engine;
    Idle* host = engine.CreateGameObject("host")->AddComponent<Idle>();
    int fired = 0;
    for (auto _ : state) {
        // Building and starting the routines is timed together with the frame, so the result is
        // for a batch of 100, not for one routine.
        for (int i = 0; i < 100; ++i)
            host->StartRoutine(eng::Routines::Sequence().WaitFrame().Do([&fired] { ++fired; }));
        engine.Tick(1.0f / 60.0f);
    }
    benchmark::DoNotOptimize(fired);
}
BENCHMARK(BM_ScheduleAndRunDelayedTasks)->Unit(benchmark::kMicrosecond);

}  // namespace
