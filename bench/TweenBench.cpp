// Frame cost of the tween pass: many running value tweens, many path tweens on long roads, and
// the same value tweens run by Tweeny for comparison.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Tween.h"
#include "platform/core/TweenManager.h"

#ifdef SUMBALL_HAVE_TWEENY
#include <tweeny/tweeny.h>
#endif

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kLong = 1.0e6f;  // seconds: the tweens keep running for the whole benchmark

void BM_TweenValue(benchmark::State& state) {
    eng::Engine engine;
    const int count = static_cast<int>(state.range(0));
    std::vector<float> values(static_cast<size_t>(count), 0.0f);
    for (int i = 0; i < count; ++i) {
        float* v = &values[static_cast<size_t>(i)];
        eng::Tweens::To([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, kLong);
    }
    eng::TweenManager& tweens = engine.Tweens();
    tweens.Update(kFrame, kFrame);  // first update: start values
    for (auto _ : state) {
        tweens.Update(kFrame, kFrame);
        benchmark::DoNotOptimize(values.data());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
// Compared with the reference library's figure below on medians of five: one run of either
// moves by a third with whatever else the machine is doing.
BENCHMARK(BM_TweenValue)
    ->Arg(10000)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

#ifdef SUMBALL_HAVE_TWEENY
void BM_TweenyValue(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::vector<float> values(static_cast<size_t>(count), 0.0f);
    std::vector<tweeny::tween<float>> list;
    list.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        float* v = &values[static_cast<size_t>(i)];
        list.push_back(tweeny::from(0.0f)
                           .to(1.0f)
                           .during(static_cast<uint32_t>(kLong * 1000.0f))
                           .via(tweeny::easing::quadraticOut)
                           .onStep([v](float x) {
                               *v = x;
                               return false;
                           }));
    }
    for (auto _ : state) {
        for (auto& t : list) t.step(16);
        benchmark::DoNotOptimize(values.data());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_TweenyValue)
    ->Arg(10000)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);
#endif

// A winding, climbing road of `points` waypoints about 3 units apart.
std::vector<eng::Vector3> Road(int points, float phase) {
    std::vector<eng::Vector3> road;
    road.reserve(static_cast<size_t>(points));
    for (int i = 1; i <= points; ++i) {
        const float z = static_cast<float>(i) * 3.0f;
        road.emplace_back(6.0f * std::sin(z * 0.05f + phase), 0.02f * z, z);
    }
    return road;
}

void BM_TweenPath(benchmark::State& state) {
    eng::Engine engine;
    const int count = static_cast<int>(state.range(0));
    const int points = static_cast<int>(state.range(1));
    for (int i = 0; i < count; ++i) {
        eng::Transform* t = engine.CreateGameObject("runner")->transform();
        // Slow enough never to reach the end while the benchmark runs.
        eng::Tweens::Path(t, Road(points, static_cast<float>(i)), 0.01f, eng::PathType::CatmullRom,
                          10)
            .SetSpeedBased()
            .SetEase(eng::Ease::Linear)
            .SetLookAt(0.01f);
    }
    eng::TweenManager& tweens = engine.Tweens();
    tweens.Update(kFrame, kFrame);  // first update: the paths are built
    for (auto _ : state) tweens.Update(kFrame, kFrame);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_TweenPath)->Args({200, 500})->Unit(benchmark::kMicrosecond);

// Building one long road path (done once, at a path tween's first update).
void BM_PathBuild(benchmark::State& state) {
    const std::vector<eng::Vector3> road = Road(static_cast<int>(state.range(0)), 0.0f);
    for (auto _ : state) {
        eng::Path path(eng::PathType::CatmullRom, road, 10);
        benchmark::DoNotOptimize(path.Length());
    }
}
BENCHMARK(BM_PathBuild)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace
