// Frame cost of the desktop renderer on whatever GL the machine offers (llvmpipe on our build
// machines): a busy run-like frame against a frame that only clears and swaps, at the default
// window size and at a 1080 x 1920 phone size; and the time from opening the window to the
// first frame on screen. Run with SDL_VIDEODRIVER=offscreen when there is no display.
//
// The busy frame is timed as the game draws it, the 3D pass's resolution following what frames
// cost (its settled scale is the sceneScale counter), and again with the 3D pass held at full
// resolution (BM_BusyRunFrameFullResolution) and at a few lowered scales
// (BM_BusyRunFrameAtScale) to show what the scale saves, or costs.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "frame/GameManager.h"
#include "game/GameScene.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/render/RenderSettings.h"
#include "platform/desktop/DesktopApp.h"
#include "platform/desktop/RenderDemoScene.h"
#include "platform/null/MemoryPreferenceStore.h"
#include "platform/null/NullStoreReview.h"
#include "screens/CanvasHome.h"
#include "screens/ShopIconBaker.h"
#include "screens/UIManager.h"

namespace {

struct Window {
    eng::Engine engine;
    std::unique_ptr<eng::DesktopApp> app;
    std::string error;

    Window(int width, int height, bool busyScene) {
        // llvmpipe takes its thread count when the first context is made.
        setenv("LP_NUM_THREADS", "2", 0);
        app = std::make_unique<eng::DesktopApp>(engine);
        eng::DesktopOptions options;
        options.width = width;
        options.height = height;
        options.hidden = true;
        options.vsync = false;
        options.highDpi = false;
        if (!app->Open(options, error)) {
            app.reset();
            return;
        }
        if (busyScene) eng::BuildRenderDemoScene(engine, {.busy = true, .animate = true});
    }
};

// Processor time of the whole process (the rasteriser's threads included), in seconds: on a busy
// machine it varies far less than the wall-clock time of a frame.
double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

void BM_ClearAndSwap(benchmark::State& state) {
    Window w(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), false);
    if (!w.app) {
        state.SkipWithError(("no GL context: " + w.error).c_str());
        return;
    }
    for (auto _ : state) {
        w.app->Renderer().Clear(w.app->DrawableWidth(), w.app->DrawableHeight());
        SDL_GL_SwapWindow(w.app->Window());
        glFinish();
    }
}
BENCHMARK(BM_ClearAndSwap)
    ->Args({540, 960})
    ->Args({1080, 1920})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A forced scale above 0 holds the 3D pass there; 0 lets it follow what frames cost.
void BusyRunFrame(benchmark::State& state, float forcedScale) {
    Window w(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), true);
    if (!w.app) {
        state.SkipWithError(("no GL context: " + w.error).c_str());
        return;
    }
    eng::DynamicResolution& resolution = w.app->Resolution();
    if (forcedScale > 0) resolution.Force(forcedScale);
    // Glyphs baked, meshes uploaded, sparks out, and the 3D pass's scale settled: nothing is
    // being tried out and it has held for longer than the dynamic resolution waits before a
    // step up (a scale that still moves after that is reported by scaleChanges). On a busy
    // machine that can take a while.
    const eng::DynamicResolution::Settings& rules = resolution.GetSettings();
    const int holdFrames = 2 * (rules.raiseAfterFrames + rules.settleFrames);
    int warmUp = 0, changesSeen = resolution.Changes(), heldSince = 0;
    while (warmUp < 150 ||
           ((warmUp - heldSince < holdFrames || resolution.Trying()) && warmUp < 1500)) {
        w.app->Frame(1.0f / 60);
        glFinish();
        ++warmUp;
        if (resolution.Changes() != changesSeen) {
            changesSeen = resolution.Changes();
            heldSince = warmUp;
        }
    }
    const double cpuBefore = ProcessCpuSeconds();
    const int changesBefore = resolution.Changes();
    for (auto _ : state) {
        w.app->Frame(1.0f / 60);
        glFinish();
    }
    state.counters["cpuMsPerFrame"] =
        (ProcessCpuSeconds() - cpuBefore) * 1000.0 / std::max<int64_t>(1, state.iterations());
    const eng::RenderStats& s = w.app->Renderer().Stats();
    state.counters["drawCalls"] = s.drawCalls;
    state.counters["triangles"] = static_cast<double>(s.triangles);
    state.counters["objects"] = s.objectsDrawn;
    state.counters["coarse"] = s.coarseObjects;
    state.counters["particles"] = s.particles;
    state.counters["peakMB"] = PeakMegabytes();
    state.counters["sceneScale"] = s.sceneScale;
    // Changes of scale while timed: a settled scale shows none.
    state.counters["scaleChanges"] = resolution.Changes() - changesBefore;
    state.counters["warmUpFrames"] = warmUp;
}

void BM_BusyRunFrame(benchmark::State& state) {
    BusyRunFrame(state, 0.0f);
}
BENCHMARK(BM_BusyRunFrame)
    ->Args({540, 960})
    ->Args({1080, 1920})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_BusyRunFrameFullResolution(benchmark::State& state) {
    BusyRunFrame(state, 1.0f);
}
BENCHMARK(BM_BusyRunFrameFullResolution)
    ->Args({540, 960})
    ->Args({1080, 1920})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The busy frame at 1080 x 1920 held at a few lowered scales (full resolution is the entry
// above): what a lowered scale costs once its
// stretch onto the window is paid for (the numbers the dynamic resolution has to find out for
// itself, frame by frame).
void BM_BusyRunFrameAtScale(benchmark::State& state) {
    BusyRunFrame(state, static_cast<float>(state.range(2)) / 100.0f);
}
BENCHMARK(BM_BusyRunFrameAtScale)
    ->Args({1080, 1920, 80})
    ->Args({1080, 1920, 60})
    ->Args({1080, 1920, 50})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_StartupToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        Window w(540, 960, true);
        if (!w.app) {
            state.SkipWithError(("no GL context: " + w.error).c_str());
            return;
        }
        w.app->Frame(1.0f / 60);
        glFinish();
        state.SetIterationTime(w.app->StartupSeconds());
    }
}
BENCHMARK(BM_StartupToFirstFrame)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// The first opening of each shop in a session, the way a player gets there: the game started
// through its loading screen (which takes the shop icons and has the renderer make ready what
// the shops draw), then a shop opened from home with its button. The time is the frame that
// opens it (set-up, preview model, first preview picture), drawn to the end;
// `bake_frame_max_ms` is the slowest loading-screen frame while the icons were taken, and
// `open_shop_frame_later_ms` the median of fifteen ordinary frames of the open shop a moment
// later. The `_cpu_ms` counters are the processor time the whole process (the rasteriser's
// threads included) spent on the same frames: on a busy machine they vary far less than the
// wall-clock times.
//
// Every opening is timed in a process of its own, started afresh for it (the benchmark runs
// itself with SUMBALL_FIRST_OPENING_OUT naming a file for the figures): nothing an earlier
// opening left behind (baked glyphs, uploaded pictures, drivers' compiled shaders, the game's
// own caches) can make a later one look cheaper.
struct FirstOpening {
    double openMs = 0, laterMs = 0, bakeMaxMs = 0, openCpuMs = 0, laterCpuMs = 0;
};

bool MeasureFirstOpening(UICanvasID shop, FirstOpening& out, std::string& error) {
    eng::ScopedLogCapture quiet;
    Window w(540, 960, false);
    if (!w.app) {
        error = "no GL context: " + w.error;
        return false;
    }
    w.engine.Services().Set<eng::IPreferenceStore>(std::make_shared<eng::MemoryPreferenceStore>());
    w.engine.Services().Set<eng::IStoreReview>(std::make_shared<eng::NullStoreReview>());
    GameScene::LoadConfig(w.engine);
    GameScene::Register(w.engine);
    const size_t icons = ShopIconBaker::AllJobs().size();
    w.engine.LoadScene(GameScene::kStartupIndex);
    auto timedFrame = [&] {
        const auto start = std::chrono::steady_clock::now();
        w.app->Frame(1.0f / 60);
        glFinish();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count();
    };
    for (int i = 0; i < 60 * 12 && w.engine.ActiveSceneIndex() != GameScene::kGameIndex; ++i) {
        const double ms = timedFrame();
        if (i > 2 && eng::RenderSettings::Of(w.engine).capturedSprites.size() < icons)
            out.bakeMaxMs = std::max(out.bakeMaxMs, ms);
    }
    for (int i = 0; i < 30; ++i) w.app->Frame(1.0f / 60);
    glFinish();
    CanvasHome* home =
        UIManager::ins ? UIManager::ins->GetUICanvas<CanvasHome>(UICanvasID::Home) : nullptr;
    if (home == nullptr || !UIManager::ins->IsUICanvasOpened(UICanvasID::Home)) {
        error = "the home screen is not open";
        return false;
    }
    const double cpuBefore = ProcessCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    if (shop == UICanvasID::AlphabetShop)
        home->OnClickAlphabetShopButton();
    else
        home->OnClickBallShopButton();
    w.app->Frame(1.0f / 60);
    glFinish();
    out.openMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    out.openCpuMs = (ProcessCpuSeconds() - cpuBefore) * 1000.0;
    if (!UIManager::ins->IsUICanvasOpened(shop)) {
        error = "the shop did not open";
        return false;
    }
    for (int i = 0; i < 30; ++i) w.app->Frame(1.0f / 60);
    glFinish();
    std::vector<double> later, laterCpu;
    for (int i = 0; i < 15; ++i) {
        const double cpu = ProcessCpuSeconds();
        later.push_back(timedFrame());
        laterCpu.push_back((ProcessCpuSeconds() - cpu) * 1000.0);
    }
    auto median = [](std::vector<double>& v) {
        std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
        return v[v.size() / 2];
    };
    out.laterMs = median(later);
    out.laterCpuMs = median(laterCpu);
    return true;
}

void FirstShopOpening(benchmark::State& state, UICanvasID shop, const char* name) {
    if (const char* file = std::getenv("SUMBALL_FIRST_OPENING_OUT")) {
        // The fresh process: one opening, whatever the repetitions say.
        static bool measured = false;
        if (!measured) {
            measured = true;
            FirstOpening figures;
            std::string error;
            std::ofstream out(file);
            if (MeasureFirstOpening(shop, figures, error))
                out << figures.openMs << " " << figures.laterMs << " " << figures.bakeMaxMs << " "
                    << figures.openCpuMs << " " << figures.laterCpuMs << "\n";
            else
                out << "error " << error << "\n";
        }
        for (auto _ : state) state.SetIterationTime(0);
        return;
    }
    char path[] = "/tmp/sumball-first-opening-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) {
        state.SkipWithError("no temporary file for the figures");
        return;
    }
    close(fd);
    char self[4096] = {};
    if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0) {
        unlink(path);
        state.SkipWithError("the benchmark cannot find its own executable");
        return;
    }
    FirstOpening figures;
    for (auto _ : state) {
        // Our own executable and our own benchmark's name: nothing from outside reaches the shell.
        const std::string command = std::string("SUMBALL_FIRST_OPENING_OUT=") + path + " '" + self +
                                    "' --benchmark_filter='^" + name + "/' > /dev/null 2>&1";
        const int status = std::system(command.c_str());
        std::ifstream in(path);
        std::string first;
        in >> first;
        if (status != 0 || first.empty() || first == "error") {
            std::string reason;
            std::getline(in, reason);
            state.SkipWithError(("the fresh process failed:" + reason).c_str());
            break;
        }
        figures.openMs = std::stod(first);
        in >> figures.laterMs >> figures.bakeMaxMs >> figures.openCpuMs >> figures.laterCpuMs;
        state.SetIterationTime(figures.openMs / 1000.0);
    }
    unlink(path);
    state.counters["bake_frame_max_ms"] = figures.bakeMaxMs;
    state.counters["open_shop_frame_later_ms"] = figures.laterMs;
    state.counters["open_shop_frame_cpu_ms"] = figures.openCpuMs;
    state.counters["open_shop_frame_later_cpu_ms"] = figures.laterCpuMs;
}

void BM_FirstAlphabetShopOpeningFrame(benchmark::State& state) {
    FirstShopOpening(state, UICanvasID::AlphabetShop, "BM_FirstAlphabetShopOpeningFrame");
}
BENCHMARK(BM_FirstAlphabetShopOpeningFrame)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_FirstBallShopOpeningFrame(benchmark::State& state) {
    FirstShopOpening(state, UICanvasID::BallShop, "BM_FirstBallShopOpeningFrame");
}
BENCHMARK(BM_FirstBallShopOpeningFrame)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
