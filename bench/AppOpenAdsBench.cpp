/*
 * Times a house app-open advert service on a hand-driven clock: its poll while idle, and an
 * advert's whole life from load to close. The mediation reads the time through a lambda over a
 * local variable, so nothing moves on until the benchmark raises that variable and polls. Both
 * benchmarks initialize, poll once, then load, and report an error if the advert doesn't arrive.
 */
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/desktop/HouseAdMediation.h"
#include "platform/desktop/HouseAppOpenAdService.h"
#include "platform/null/NullNetworkReachability.h"

namespace {

constexpr const char* kUnit = "house-open-0000000000000000/0000000000";

// The app-open binding's per-frame pump (it pumps the house service too) with one app-open
// advert loaded and the mediation's adverts idle.
void BM_AppOpenPollIdle(benchmark::State& state) {
    // Declared before the mediation and the service, because the clock lambda keeps a reference to
    // it and must not outlive it.
    double now = 0;
    auto house = std::make_shared<eng::HouseAdMediation>(
        eng::HouseAdSettings{}, std::make_shared<eng::NullNetworkReachability>(true),
        [&] { return now; });
    eng::HouseAppOpenAdService service(house);
    std::shared_ptr<eng::IAppOpenAd> ad;
    house->InitializeSdk();
    service.Initialize({});
    now = 1;
    service.Poll();
    house->LoadInterstitial("i");
    house->LoadRewardedAd("r");
    service.Load(
        kUnit, eng::AppOpenOrientation::Portrait, {},
        [&](std::shared_ptr<eng::IAppOpenAd> loaded, const eng::AppOpenAdError*) { ad = loaded; });
    now = 2;
    service.Poll();
    if (!ad) {
        state.SkipWithError("no app-open advert loaded");
        return;
    }
    for (auto _ : state) {
        // Each iteration is one frame at 60 Hz, so the service sees time pass instead of a frozen
        // clock.
        now += 1.0 / 60;
        service.Poll();
    }
}
BENCHMARK(BM_AppOpenPollIdle);

// One whole app-open advert: load, show, watched to its end, closed.
void BM_AppOpenLoadShowClose(benchmark::State& state) {
    double now = 0;
    eng::HouseAdSettings settings;
    // With both durations at zero, the few 1 ms steps below are enough to load an advert and play
    // it out.
    settings.loadDelaySeconds = 0;
    settings.interstitialSeconds = 0;
    auto house = std::make_shared<eng::HouseAdMediation>(
        settings, std::make_shared<eng::NullNetworkReachability>(true), [&] { return now; });
    house->SetViewerPolicy(eng::AdViewerPolicy::WatchToEnd);
    eng::HouseAppOpenAdService service(house);
    service.Initialize({});
    service.Poll();
    int closed = 0;
    for (auto _ : state) {
        // Starts null in every iteration, since the stepping loop below stops as soon as the
        // callback fills it.
        std::shared_ptr<eng::IAppOpenAd> ad;
        service.Load(kUnit, eng::AppOpenOrientation::Portrait, {},
                     [&](std::shared_ptr<eng::IAppOpenAd> loaded, const eng::AppOpenAdError*) {
                         ad = loaded;
                     });
        // The house service hands out nothing twice at one clock reading: step it like frames.
        for (int i = 0; i < 4 && !ad; ++i) {
            now += 0.001;
            service.Poll();
        }
        if (!ad) {
            state.SkipWithError("the app-open advert did not load");
            return;
        }
        ad->dismissed.Subscribe([&] { ++closed; });
        ad->Show();
        for (int i = 0; i < 4; ++i) {
            now += 0.001;
            service.Poll();
        }
    }
    // Each iteration subscribes once to its own advert, so 1000 iterations must give 1000 closes.
    if (closed != static_cast<int>(state.iterations()))
        state.SkipWithError("an advert did not close");
}
BENCHMARK(BM_AppOpenLoadShowClose);

}  // namespace
