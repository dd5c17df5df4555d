/*
 * Exercises HouseAppOpenAdService on top of a HouseAdMediation that the tests also drive directly.
 * Load() asks the service for an advert, runs the clock until the answer arrives and subscribes to
 * the advert it got; the test then shows it and compares the log. Run() polls the service alone,
 * and that also delivers the mediation's own callbacks, such as a failed interstitial.
 * Initialize() has to come before a load that should succeed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/desktop/HouseAdMediation.h"
#include "platform/desktop/HouseAppOpenAdService.h"
#include "platform/null/NullNetworkReachability.h"

using eng::AdViewerPolicy;

namespace {

constexpr const char* kUnit = "house-open-0000000000000000/0000000000";

// App-open house adverts on a hand-driven clock, every callback written down in order.
class HouseAppOpen : public ::testing::Test {
protected:
    HouseAppOpen() {
        settings.loadDelaySeconds = 0.5;
        settings.interstitialSeconds = 5;
        settings.interstitialClosableAfterSeconds = 3;
        // Comes back in the paid callback as millionths: 0.0125 USD * 1,000,000 = 12500.
        settings.revenueUsd = 0.0125;
        house = std::make_shared<eng::HouseAdMediation>(settings, net, [this] { return now; });
        service = std::make_unique<eng::HouseAppOpenAdService>(house);
    }

    void Run(double seconds) {
        for (int i = 0, n = static_cast<int>(seconds * 10 + 0.5); i < n; ++i) {
            now = ++ticks / 10.0;
            service->Poll();
        }
    }
    void Initialize() {
        service->Initialize([this] { log.push_back("initialized"); });
        Run(0.1);
    }
    // Loads one advert and follows its callbacks.
    std::shared_ptr<eng::IAppOpenAd> Load() {
        // The callback writes to this local by reference, so it must have run before Load()
        // returns. The 1.0 s run below covers the 0.5 s load delay; keep that margin if either
        // changes.
        std::shared_ptr<eng::IAppOpenAd> got;
        service->Load(
            kUnit, eng::AppOpenOrientation::Portrait, {},
            [this, &got](std::shared_ptr<eng::IAppOpenAd> ad, const eng::AppOpenAdError* e) {
                log.push_back(e ? "loadFailed " + e->message : "loaded");
                got = ad;
            });
        Run(1.0);
        if (got) Follow(*got);
        return got;
    }
    void Follow(eng::IAppOpenAd& ad) {
        ad.presented.Subscribe([this] { log.push_back("presented"); });
        ad.impressionRecorded.Subscribe([this] { log.push_back("impression"); });
        ad.paid.Subscribe([this](const std::string& currency, int64_t value) {
            log.push_back("paid " + currency + " " + std::to_string(value));
        });
        ad.dismissed.Subscribe([this] { log.push_back("dismissed"); });
        ad.failedToPresent.Subscribe([this](const eng::AppOpenAdError& e) {
            log.push_back("failedToPresent " + e.message);
        });
    }

    eng::HouseAdSettings settings;
    std::shared_ptr<eng::NullNetworkReachability> net =
        std::make_shared<eng::NullNetworkReachability>(true);
    std::shared_ptr<eng::HouseAdMediation> house;
    std::unique_ptr<eng::HouseAppOpenAdService> service;
    double now = 0;
    int ticks = 0;
    std::vector<std::string> log;
};

using V = std::vector<std::string>;

TEST_F(HouseAppOpen, ShownAdvertUnderEachViewerPolicy) {
    struct Case {
        AdViewerPolicy policy;
        V events;
    } cases[] = {
        {AdViewerPolicy::WatchToEnd,
         V{"loaded", "presented", "impression", "paid USD 12500", "dismissed"}},
        {AdViewerPolicy::CloseEarly,
         V{"loaded", "presented", "impression", "paid USD 12500", "dismissed"}},
        {AdViewerPolicy::FailToDisplay,
         V{"loaded", "failedToPresent The advert could not be displayed"}},
        {AdViewerPolicy::NoFill, V{"loadFailed No fill"}},
    };
    Initialize();
    // WatchToEnd and CloseEarly expect the same list, as these adverts have no reward callback
    // that closing early could lose.
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.policy));
        log.clear();
        house->SetViewerPolicy(c.policy);
        auto ad = Load();
        // NoFill yields a null advert, so the show is skipped and the load failure is the whole
        // log.
        if (ad) {
            ad->Show();
            EXPECT_EQ(log.size(), 1u);  // nothing is raised from inside Show()
            Run(10.0);
        }
        EXPECT_EQ(log, c.events);
        EXPECT_FALSE(house->CurrentFullScreen().showing);
    }
}

TEST_F(HouseAppOpen, SharesTheScreenWithTheOtherHouseAdverts) {
    Initialize();
    // The app-open service does not need this call, as the test above shows; it is here for the
    // interstitial.
    house->InitializeSdk();
    house->LoadInterstitial("i1");
    auto ad = Load();
    ASSERT_NE(ad, nullptr);
    ad->Show();
    Run(0.1);
    EXPECT_TRUE(house->CurrentFullScreen().appOpen);  // what the overlay draws
    // An interstitial cannot open over it, and the mediation's listeners hear nothing of it.
    int interstitialDisplayed = 0, interstitialFailed = 0;
    // The counters are locals held by reference, so no poll may follow the end of this test body.
    house->interstitial.displayed.Subscribe([&](auto&, auto&) { ++interstitialDisplayed; });
    house->interstitial.displayFailed.Subscribe([&](auto&, auto&, auto&) { ++interstitialFailed; });
    house->ShowInterstitial("i1");
    Run(0.1);
    EXPECT_EQ(interstitialDisplayed, 0);
    EXPECT_EQ(interstitialFailed, 1);
    // Takes the clock from 1.3 to 4.3. The advert was shown at 1.1, so it is 3.2 s old: past the 3
    // s closing minimum and short of the 5 s length.
    Run(3.0);
    EXPECT_TRUE(house->Close());
    Run(0.1);
    EXPECT_EQ(log, (V{"initialized", "loaded", "presented", "impression", "paid USD 12500",
                      "dismissed"}));
    // A shown advert is used up.
    log.clear();
    // The listeners from Load() are still attached to this advert, so the refusal reaches the log
    // on the next poll.
    ad->Show();
    Run(0.1);
    EXPECT_EQ(log, (V{"failedToPresent The advert has already been shown"}));
}

TEST_F(HouseAppOpen, LoadsFailBeforeInitialisationAndOffline) {
    // Load() returns null for either kind of failure; the messages in the log tell them apart.
    EXPECT_EQ(Load(), nullptr);
    Initialize();
    net->SetReachable(false);
    EXPECT_EQ(Load(), nullptr);
    net->SetReachable(true);
    EXPECT_NE(Load(), nullptr);
    EXPECT_EQ(log, (V{"loadFailed The advert service is not initialised", "initialized",
                      "loadFailed No network connection", "loaded"}));
}

}  // namespace
