/*
 * Drives the advert wrapper from request to callback and checks its callbacks, cooldowns, retries,
 * control blocker and analytics. The AdsFlows tests choose how the simulated viewer or the network
 * behaves, let time pass with Seconds, and then read the counters that the callbacks raised and
 * the events that the services recorded. A policy or network state that should affect the first
 * load has to be set before Build. The AdsFailures tests put a scriptable double in place of the
 * advert service and raise its events by hand, to reach thrown errors, display failures and a
 * second wrapper.
 */
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "ServicesFixture.h"
#include "frame/GameHelper.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/null/NullAdMediation.h"

namespace {

using eng::AdViewerPolicy;
using ParameterValue = decltype(eng::AnalyticsParameter::value);
// Puts the expected value into the type that the event parameters hold, so that EXPECT_EQ compares
// two values of one type.
ParameterValue Value(ParameterValue v) {
    return v;
}

class AdsFlows : public ServicesScene {
protected:
    // Requests a rewarded advert and records which callbacks ran.
    void Rewarded() {
        ads->ShowRewardedAd(
            "Upgrade power", [this] { finishes.push_back(engine.GetTime().time); },
            [this] { ++fails; });
    }
    void Interstitial() {
        ads->ShowInterstitial("End game ", [this] { ++interFinishes; });
    }
    // Keeps the time of each finish rather than a count, so a test can check when the callback ran
    // as well as how often.
    std::vector<double> finishes;
    int fails = 0;
    int interFinishes = 0;
    eng::ScopedLogCapture log;
};

TEST_F(AdsFlows, RewardedClosedBeforeTheRewardFailsOnlyAndHoldsInterstitialsBack) {
    Ready();
    adverts->SetViewerPolicy(AdViewerPolicy::CloseEarly);
    Rewarded();
    EXPECT_TRUE(panel->IsActiveSelf());  // blocked while it opens
    Seconds(6.0);
    EXPECT_EQ(fails, 1);
    EXPECT_TRUE(finishes.empty());
    EXPECT_FALSE(panel->IsActiveSelf());
    EXPECT_FALSE(max->showingVideoAds);
    EXPECT_EQ(Count("ads_reward_complete"), 0);
    // The close restarts the clock even without a reward, so an interstitial stays held back for a
    // while.
    EXPECT_LT(ads->_timeWatchAds, ads->timeWatchAds);
}

TEST_F(AdsFlows, RewardThenCloseFinishesExactlyOnceAtTheClose) {
    Ready();
    adverts->SetViewerPolicy(AdViewerPolicy::WatchToEnd);
    const double start = engine.GetTime().time;
    Rewarded();
    Seconds(8.0);
    // A finish at the reward and another at the close would make two. The time check below tells
    // which one it was: 4 + 0.5 = 4.5 s after the request.
    ASSERT_EQ(finishes.size(), 1u);
    EXPECT_EQ(fails, 0);
    EXPECT_NEAR(finishes[0] - start, 4.5, 0.05);  // watched 4 s, closed half a second later
    EXPECT_EQ(Count("ads_reward_click"), 1);
    EXPECT_EQ(Count("ads_reward_show"), 1);
    EXPECT_EQ(Count("ads_reward_complete"), 1);
    EXPECT_EQ(analytics->EventsNamed("ads_reward_show")[0].parameters[0].value,
              Value(std::string("Upgrade power")));
    for (const char* name :
         {"af_rewarded_ad_eligible", "af_rewarded_displayed", "af_rewarded_ad_completed"}) {
        const auto names = attribution->Names();
        EXPECT_EQ(std::count(names.begin(), names.end(), name), 1) << name;
    }
}

TEST_F(AdsFlows, CooldownsAfterARewardedCloseAndAfterAnInterstitial) {
    Ready();
    adverts->SetViewerPolicy(AdViewerPolicy::WatchToEnd);
    // The limit is 15 s; the waits of 15.05 leave a few frames of margin, since time moves in
    // frame steps.
    struct Case {
        const char* name;
        bool afterRewarded;
        double wait;
        bool shows;
    } cases[] = {
        {"10 s after a rewarded close", true, 10.0, false},
        {"15 s after a rewarded close", true, 15.05, true},
        {"14 s after an interstitial closed", false, 14.0, false},
        {"15 s after an interstitial closed", false, 15.05, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Seconds(20.0);  // both clocks well past their limits, adverts reloaded
        if (c.afterRewarded) {
            Rewarded();
        } else {
            Interstitial();
        }
        Seconds(6.0);  // shown and closed (the close resets the clock)
        ASSERT_FALSE(adverts->CurrentFullScreen().showing);
        Seconds(c.wait);
        const int before = interFinishes;
        Interstitial();
        EXPECT_EQ(adverts->CurrentFullScreen().showing, c.shows);
        // A skipped interstitial runs its callback inside the request, so the count is up by 1
        // already. A shown one leaves it at 0 until it closes. Six seconds later both stand at 1.
        EXPECT_EQ(interFinishes - before, c.shows ? 0 : 1);  // skipped: finished at once
        Seconds(6.0);
        EXPECT_EQ(interFinishes - before, 1);
    }
}

TEST_F(AdsFlows, ClocksStandStillWhileTheGameIsPaused) {
    Ready();
    const float before = ads->_timeWatchAds;
    eng::Time::SetTimeScale(0.0f);
    Seconds(5.0);
    EXPECT_EQ(ads->_timeWatchAds, before);
    EXPECT_EQ(ads->_timeWatchAdsInter, before);
}

TEST_F(AdsFlows, BlockerLiftsAfterTwoSecondsOfRealTimeWhilePaused) {
    Ready();
    eng::Time::SetTimeScale(0.0f);
    ads->BlockControl();
    EXPECT_TRUE(panel->IsActiveSelf());
    // The limit of 2 s is bracketed by 1.9 and 2.1. With the time scale at 0, a timer on game time
    // would not run out at all.
    Seconds(1.9);
    EXPECT_TRUE(panel->IsActiveSelf());
    Seconds(0.2);
    EXPECT_FALSE(panel->IsActiveSelf());
}

TEST_F(AdsFlows, FiveFailedLoadsRetryAfterTwoFourEightSixteenSixteen) {
    // Set before Build, because the first load is asked for during set-up.
    adverts->SetViewerPolicy(AdViewerPolicy::NoFill);
    Build();
    // The waits add up to 46 s, and five reports of half a second make 48.5, so the sixth load
    // falls within the minute.
    Seconds(60.0);
    std::vector<double> loads;
    for (const auto& l : adverts->LoadHistory())
        if (l.format == "INTER") loads.push_back(l.time);
    ASSERT_GE(loads.size(), 6u);
    const double expected[] = {2, 4, 8, 16, 16};
    for (int i = 0; i < 5; ++i)  // each failure is reported half a second after its load
        EXPECT_NEAR(loads[i + 1] - loads[i] - 0.5, expected[i], 0.05) << i;

    // A load that succeeds starts the back-off over.
    adverts->SetViewerPolicy(AdViewerPolicy::WatchToEnd);
    Seconds(17.0);
    ASSERT_TRUE(adverts->IsInterstitialReady(settings->interstitialAdUnitId));
    EXPECT_EQ(max->interstitialRetryAttempt, 0);
}

// Offline the medium rectangle fails like the rest and must wait as they do, not reload at once.
TEST_F(AdsFlows, OfflineTheMediumRectangleRetriesAfterTwoFourEightSixteenSixteen) {
    net->SetReachable(false);
    Build();
    Seconds(60.0);
    std::vector<double> loads;
    for (const auto& l : adverts->LoadHistory())
        if (l.format == "MREC") loads.push_back(l.time);
    ASSERT_GE(loads.size(), 6u);
    EXPECT_LE(loads.size(), 8u);
    const double expected[] = {2, 4, 8, 16, 16};
    for (int i = 0; i < 5; ++i)  // each failure is reported half a second after its load
        EXPECT_NEAR(loads[i + 1] - loads[i] - 0.5, expected[i], 0.05) << i;

    net->SetReachable(true);  // back online: the next try loads and the back-off starts over
    Seconds(17.0);
    EXPECT_TRUE(adverts->MRecState(settings->mrecAdUnitId).loaded);
    EXPECT_EQ(max->mrecRetryAttempt, 0);
}

// The finish callback runs exactly once, even when a stray close follows a display failure.
TEST_F(AdsFlows, InterstitialThatFailsToDisplayFinishesOnceEvenIfAStrayCloseFollows) {
    Ready();
    Seconds(16.0);  // past the minimum time between interstitials
    adverts->SetViewerPolicy(AdViewerPolicy::FailToDisplay);
    Interstitial();
    Seconds(0.1);
    EXPECT_EQ(interFinishes, 1);
    // Raised by hand to stand for a close that comes after the callback has been used up.
    adverts->interstitial.hidden.Raise(settings->interstitialAdUnitId, eng::AdInfo{});
    Seconds(0.1);
    EXPECT_EQ(interFinishes, 1);
}

TEST_F(AdsFlows, OfflineRequestsEndAtOnce) {
    net->SetReachable(false);
    Build();
    Seconds(3.0);
    Interstitial();
    EXPECT_EQ(interFinishes, 1);
    ASSERT_EQ(Count("ads_inter_missing"), 1);
    Rewarded();
    EXPECT_EQ(fails, 1);
    EXPECT_TRUE(log.Contains("Lỗi chưa load đc Video Ads"));
    for (const auto& load : adverts->LoadHistory())  // offline the wrapper asks for none
        EXPECT_TRUE(load.format != "INTER" && load.format != "REWARDED") << load.format;
}

TEST_F(AdsFlows, MarketingBuild) {
    Build(true);
    Seconds(3.0);
    EXPECT_FALSE(adverts->BannerState(settings->bannerAdUnitId).visible);
    // Put up by hand, so that the check below shows that the skipped interstitial takes the
    // blocker down.
    panel->SetActive(true);
    Interstitial();
    EXPECT_EQ(interFinishes, 1);
    EXPECT_FALSE(panel->IsActiveSelf());
    Rewarded();
    EXPECT_EQ(finishes.size(), 1u);
    EXPECT_FALSE(adverts->CurrentFullScreen().showing);
    max->ReShowBanner();  // the banner itself does not look at the marketing switch
    EXPECT_TRUE(adverts->BannerState(settings->bannerAdUnitId).visible);
}

TEST_F(AdsFlows, RevenueIsReportedThroughBothPathsInOrder) {
    Ready();
    adverts->SetViewerPolicy(AdViewerPolicy::WatchToEnd);
    analytics->ClearRecords();
    Seconds(16.0);
    Interstitial();
    // Long enough for the advert to show but not to close: the revenue is reported at the display.
    Seconds(0.1);
    std::vector<std::string> names;
    for (const auto& e : analytics->Events()) names.push_back(e.name);
    EXPECT_EQ(names,
              (std::vector<std::string>{"ads_inter_click", "ads_inter_show_placement",
                                        "ads_inter_show", "ad_revenue_pain", "ad_impression_kuv"}));
    // Parameters are read by place, so their order in the event matters. The two reports also
    // write the ad platform's name with different capitals.
    const auto pain = analytics->EventsNamed("ad_revenue_pain")[0].parameters;
    EXPECT_EQ(pain[0].value, Value(std::string("applovin")));
    EXPECT_EQ(pain[6].value, Value(std::string("VN")));
    EXPECT_EQ(pain[7].value, Value(std::string("interstitial")));
    const auto kuv = analytics->EventsNamed("ad_impression_kuv")[0].parameters;
    EXPECT_EQ(kuv[0].value, Value(std::string("AppLovin")));
    EXPECT_EQ(kuv[4].value, Value(0.01));

    analytics->ClearRecords();
    max->ShowMRECsAds(eng::AdViewPosition::Centered);
    Seconds(0.1);
    names.clear();
    for (const auto& e : analytics->Events()) names.push_back(e.name);
    EXPECT_EQ(names, (std::vector<std::string>{"ad_revenue_pain", "ad_impression_kuv"}));
    EXPECT_TRUE(log.Contains("Banner ad revenue paid"));
}

TEST_F(AdsFlows, MediumRectangleShowsOnceAndReShowBannerHidesIt) {
    Ready();
    max->ShowMRECsAds(eng::AdViewPosition::Centered);
    max->ShowMRECsAds(eng::AdViewPosition::TopLeft);  // already shown: not moved
    EXPECT_EQ(adverts->MRecState(settings->mrecAdUnitId).position, eng::AdViewPosition::Centered);
    max->HideBanner();
    max->ReShowBanner();
    EXPECT_FALSE(adverts->MRecState(settings->mrecAdUnitId).visible);
    EXPECT_FALSE(max->isShowMRECsAds);
    EXPECT_TRUE(adverts->BannerState(settings->bannerAdUnitId).visible);
}

TEST_F(AdsFlows, InstallAndPlayDayBookkeeping) {
    // The count grows by one for a later day on which the game is opened, not by the days that
    // passed: 5 days after the install with 2 played gives 3. The install day itself leaves 0.
    struct Case {
        int daysAfterInstall;
        int daysPlayedBefore;
        int daysPlayedAfter;
    } cases[] = {{0, 0, 0}, {1, 0, 1}, {1, 1, 2}, {5, 2, 3}};
    const int install = GameHelper::CurrentTimeInSecond();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.daysAfterInstall);
        eng::Engine fresh;
        auto store = std::make_shared<eng::MemoryPreferenceStore>();
        // The first case keeps the store empty, which makes it a first launch; the times checked
        // at the end must then be written by the manager itself. The others carry an earlier
        // launch on the install day.
        if (c.daysAfterInstall > 0 || c.daysPlayedBefore > 0) {
            store->SetInt("timeInstall", install);
            store->SetInt("timeLastOpen", install);
            store->SetInt("dayLastOpen", install / 86400);
            store->SetInt("daysPlayed", c.daysPlayedBefore);
        }
        auto dayClock = std::make_shared<ManualWallClock>(clock->LocalSecondsSinceEpoch() +
                                                          86400.0 * c.daysAfterInstall);
        // The services are copied first and the store and clock replaced after, since the copy
        // would otherwise overwrite them.
        fresh.Services() = engine.Services();
        fresh.Services().Set<eng::IPreferenceStore>(store);
        fresh.Services().Set<IWallClock>(dayClock);
        auto* manager = fresh.CreateGameObject("AdsManager")->AddComponent<AdsManager>();
        fresh.Tick(1.0f / 60);
        EXPECT_EQ(manager->daysPlayed, c.daysPlayedAfter);
        EXPECT_EQ(store->GetInt("daysPlayed", -1), c.daysPlayedAfter);
        EXPECT_EQ(store->GetInt("timeLastOpen", -1), install);  // written back unchanged
        EXPECT_EQ(store->GetInt("timeInstall", -1), install);
    }
}

// The wrapper against the scriptable double, for the paths a working service never takes.
class AdsFailures : public AdsFlows {
protected:
    AdsFailures() {
        // Replaced before Build, so that the wrapper sets itself up on the double. fake is ready
        // here although it is declared below, as members are made before the constructor's body
        // runs.
        engine.Services().Set<eng::IAdMediation>(fake);
        fake->SetCountryCode("VN");
    }
    void Initialised() {
        Build();
        Frames(2);
        // The test raises the event that reports the service as initialised, after two frames in
        // which the wrapper can start listening. Set-up is then given 2.5 s to finish.
        fake->initialized.Raise(fake->GetConfiguration());
        Seconds(2.5);
        ASSERT_TRUE(ads->_isAdsSetupDone);
    }
    std::shared_ptr<eng::NullAdMediation> fake = std::make_shared<eng::NullAdMediation>();
};

TEST_F(AdsFailures, ShowCallsThatThrowEndInTheCallersCallbacks) {
    Initialised();
    // Without this the requests would end as missing adverts and would not reach the show call
    // that throws.
    fake->SetReady(settings->interstitialAdUnitId, true);
    fake->SetReady(settings->rewardedAdUnitId, true);
    fake->SetThrowOnShow("display gone");
    Interstitial();
    EXPECT_EQ(interFinishes, 1);
    EXPECT_TRUE(log.Contains("Lỗi Inter: display gone"));
    Rewarded();
    EXPECT_EQ(fails, 1);
    EXPECT_TRUE(log.Contains("Lỗi VideoAds: display gone"));
    max->ShowMRECsAds(eng::AdViewPosition::Centered);
    EXPECT_TRUE(log.Contains("Lỗi ShowMRCsAds:display gone"));
    // The flag stays off after the error, so a later request is not taken for one already shown.
    EXPECT_FALSE(max->isShowMRECsAds);
}

TEST_F(AdsFailures, DisplayFailuresUnlockAndReportWithTheirText) {
    Initialised();
    fake->SetReady(settings->rewardedAdUnitId, true);
    Rewarded();
    fake->rewarded.displayFailed.Raise(settings->rewardedAdUnitId, {-23, "busy", ""}, {});
    EXPECT_EQ(fails, 1);
    EXPECT_FALSE(panel->IsActiveSelf());
    const auto failEvents = analytics->EventsNamed("ads_reward_fail");
    ASSERT_EQ(failEvents.size(), 1u);
    EXPECT_EQ(failEvents[0].parameters[1].value, Value(std::string("Display Fail: busy")));
    fake->rewarded.hidden.Raise(settings->rewardedAdUnitId, {});  // a stray close after it
    EXPECT_EQ(fails, 1);
}

TEST_F(AdsFailures, SetUpOrderAndSecondWrapper) {
    Initialised();
    auto* second = engine.CreateGameObject("MaxManager 2")->AddComponent<MaxManager>();
    // Clears the first wrapper's calls, so an empty list proves that the second set-up asked the
    // service for nothing.
    fake->ClearCalls();
    second->Setup();
    EXPECT_TRUE(fake->Calls().empty());
    Frames(1);
    EXPECT_EQ(MaxManager::Ins.Get(), max);
    EXPECT_EQ(engine.Find("MaxManager 2"), nullptr);
}

}  // namespace
