#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

#include "platform/desktop/DesktopAppAnalytics.h"
#include "platform/desktop/HouseAdMediation.h"
#include "platform/null/NullNetworkReachability.h"

namespace {

// One gameplay event as the game sends it: appended as a JSON line on the main thread.
void BM_AnalyticsEventToJsonLine(benchmark::State& state) {
    std::random_device random;
    const auto folder =
        std::filesystem::temp_directory_path() / ("sumball-bench-" + std::to_string(random()));
    {
        eng::DesktopAppAnalytics analytics(folder, nullptr, "");
        const std::vector<eng::AnalyticsParameter> parameters = {
            {"level", std::string("12")},
            {"status", std::string("win")},
            {"duration", std::string("48.25")},
            {"char_skin", std::string("A")},
            {"ball_skin", std::string("       ")}};
        for (auto _ : state) analytics.LogEvent("g_game_end", parameters);
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_AnalyticsEventToJsonLine);

// The per-frame cost of the advert service's callback pump with adverts loaded and idle.
void BM_HouseAdPollIdle(benchmark::State& state) {
    double now = 0;
    eng::HouseAdMediation ads({}, std::make_shared<eng::NullNetworkReachability>(true),
                              [&] { return now; });
    ads.InitializeSdk();
    now = 1;
    ads.Poll();
    ads.LoadInterstitial("i");
    ads.LoadRewardedAd("r");
    ads.CreateBanner("b", eng::AdViewPosition::BottomCenter);
    now = 2;
    ads.Poll();
    for (auto _ : state) {
        now += 1.0 / 60;
        ads.Poll();
    }
}
BENCHMARK(BM_HouseAdPollIdle);

}  // namespace
