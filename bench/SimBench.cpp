// Whole levels played headless by the simulator: game-logic time per frame and how much faster
// than real time a level runs, on the largest shipped map and on a generated 5 000-item map.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "frame/GameManager.h"
#include "platform/core/Log.h"
#include "player/PlayerBalls.h"
#include "sim/Simulator.h"
#include "track/MapGenerator.h"
#include "track/MapLibrary.h"
#include "track/MapLoader.h"

namespace {

// A simulator as each measured level gets it: statics left by the previous level cleared.
SimOptions FreshLevelOptions() {
    SimOptions options;
    options.seed = 9;
    return options;
}

// Plays one level per iteration on the map given (or the shipped map of `level`). The level's
// set-up (scene load, map build) is outside the timing; BM_SimLevelSetUp measures it alone.
// holdScore > 0 keeps the ball alive so a crowded map is played over a long stretch of road.
void PlayOnce(benchmark::State& state, int level, std::shared_ptr<const MapData> map,
              int holdScore = 0, double maxSeconds = 900.0) {
    eng::CaptureLogSink quiet;
    eng::Log::SetSink(&quiet);
    int64_t frames = 0;
    double real = 0.0, simulated = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        SimOptions options = FreshLevelOptions();
        options.holdScore = holdScore;
        options.maxLevelSeconds = maxSeconds;
        Simulator sim(options);
        std::string error;
        if (!sim.Start(error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        if (map) MapLibrary::Current().Put("m01_first_roll.json", map);
        if (!sim.EnterGameScene(error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        (void)level;
        state.ResumeTiming();
        const LevelSummary s = sim.PlayLevel();
        state.PauseTiming();
        frames += s.frames;
        real += s.realSeconds;
        simulated += s.simulatedSeconds;
        state.ResumeTiming();
    }
    eng::Log::SetSink(nullptr);
    if (frames > 0) {
        state.counters["us_per_frame"] = real / static_cast<double>(frames) * 1e6;
        state.counters["sim_to_real"] = simulated / real;
        state.counters["frames"] =
            static_cast<double>(frames) / static_cast<double>(state.iterations());
    }
}

std::shared_ptr<const MapData> Load(const std::string& file) {
    MapLoadResult r = MapLoader::LoadDataFile("maps/" + file);
    return r.Ok() ? std::make_shared<const MapData>(std::move(*r.map)) : nullptr;
}

void BM_SimLevelLargestShippedMap(benchmark::State& state) {
    static const std::shared_ptr<const MapData> map = Load("m12_summit_run.json");
    PlayOnce(state, 0, map);
}
BENCHMARK(BM_SimLevelLargestShippedMap)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_SimLevelGenerated5000Items(benchmark::State& state) {
    static const std::shared_ptr<const MapData> map = [] {
        MapLoadResult r =
            MapLoader::LoadJson(MapGenerator::GenerateLongMap(5000, 42), "generated.json");
        return r.Ok() ? std::make_shared<const MapData>(std::move(*r.map)) : nullptr;
    }();
    if (!map) {
        state.SkipWithError("the generated map does not load");
        return;
    }
    // The bot alone loses this map within seconds; a held score plays a minute of it.
    PlayOnce(state, 0, map, 500, 60.0);
}
BENCHMARK(BM_SimLevelGenerated5000Items)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Loading the game scene with the map built, up to the home state: what a level costs before
// its first frame of play.
void BM_SimLevelSetUp(benchmark::State& state) {
    static const std::shared_ptr<const MapData> map = Load("m12_summit_run.json");
    eng::CaptureLogSink quiet;
    eng::Log::SetSink(&quiet);
    for (auto _ : state) {
        state.PauseTiming();
        auto sim = std::make_unique<Simulator>(FreshLevelOptions());
        std::string error;
        if (!sim->Start(error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        if (map) MapLibrary::Current().Put("m01_first_roll.json", map);
        state.ResumeTiming();
        if (!sim->EnterGameScene(error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        state.PauseTiming();
        sim.reset();
        state.ResumeTiming();
    }
    eng::Log::SetSink(nullptr);
}
BENCHMARK(BM_SimLevelSetUp)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
