/*
 * Tests when an app-open advert is loaded, shown, held back or dropped. AppOpenAlone drives the
 * manager by hand on a test double: a test answers or fails a load, ticks frames, and then sends
 * the advert's present, dismiss or failure callbacks. AppOpenFlows runs the real start-up with
 * house adverts that play by themselves, for the launch, consent and return-to-game cases. Two
 * kinds of time are in play: ticks move engine time, while the wall clock is set by hand to stand
 * for time spent away from the game.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ServicesFixture.h"
#include "frame/GameManager.h"
#include "frame/WallClock.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/desktop/HouseAppOpenAdService.h"
#include "platform/null/MemoryPreferenceStore.h"
#include "platform/null/NullAdMediation.h"
#include "platform/null/NullAppOpenAdService.h"
#include "screens/ConsentScreen.h"
#include "services/AdsManager.h"
#include "services/AppOpenAdsManager.h"
#include "services/CDPR_CCPA.h"
#include "services/MaxManager.h"

namespace {

constexpr const char* kUnit = "house-open-0000000000000000/0000000000";

// The app-open manager alone on the test double of its service. The ads manager and the
// mediation wrapper are there for the fields the manager reads; their start-up does not run.
class AppOpenAlone : public ::testing::Test {
protected:
    // The services are registered before the components are created, so the managers find them
    // from their first use. Setup is called by hand, and the one frame after it sends out the
    // first load; tests therefore begin with a load pending.
    AppOpenAlone() {
        auto& services = engine.Services();
        services.Set<eng::IAppOpenAdService>(service);
        services.Set<eng::IAdMediation>(std::make_shared<eng::NullAdMediation>());
        services.Set<eng::IPreferenceStore>(std::make_shared<eng::MemoryPreferenceStore>());
        services.Set<IWallClock>(clock);
        auto settings = std::make_shared<eng::ServiceSettings>();
        settings->appOpenAdUnitId = kUnit;
        services.Set<eng::ServiceSettings>(settings);

        ads = engine.CreateGameObject("AdsManager")->AddComponent<AdsManager>();
        ads->SetEnabled(false);
        // Both clocks start well past any recent advert. With the ads manager disabled they stay
        // at 100, which is why a log line checked further down contains "_100_100_".
        ads->_timeWatchAds = ads->_timeWatchAdsInter = 100.0f;
        panel = engine.CreateGameObject("Blocker");
        ads->panelBlockControl = panel;
        max = engine.CreateGameObject("MaxManager")->AddComponent<MaxManager>();
        aoa = engine.CreateGameObject("AppOpenAdsManager")->AddComponent<AppOpenAdsManager>();
        aoa->Setup();
        Frames(1);  // initialised: the first load goes out
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Tick(1.0f / 60);
    }
    // Adding 0.5 rounds to the nearest frame, because the cast alone would drop a whole frame when
    // a product such as 2.8 * 60 lands just under 168.
    void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }
    double Now() const { return engine.GetTime().time; }
    // Loads an advert and follows it as the game would.
    std::shared_ptr<eng::NullAppOpenAd> Loaded() {
        // Needs a pending load. The frame after the answer gives the manager a chance to take the
        // advert over before the test goes on.
        auto ad = service->AnswerLoad();
        Frames(1);
        return ad;
    }

    // Declared before the engine, so it is built first and destroyed last and covers the engine's
    // whole lifetime.
    eng::ScopedLogCapture log;
    eng::Engine engine;
    std::shared_ptr<eng::NullAppOpenAdService> service =
        std::make_shared<eng::NullAppOpenAdService>();
    std::shared_ptr<ManualWallClock> clock = std::make_shared<ManualWallClock>(1.7e9);
    AdsManager* ads = nullptr;
    MaxManager* max = nullptr;
    AppOpenAdsManager* aoa = nullptr;
    eng::GameObject* panel = nullptr;
};

TEST_F(AppOpenAlone, SetupInitialisesAndLoadsThePortraitUnitOfTheSettings) {
    EXPECT_EQ(service->Initializations(), 1);
    ASSERT_EQ(service->Loads().size(), 1u);
    EXPECT_EQ(service->Loads()[0].adUnitId, kUnit);
    EXPECT_EQ(service->Loads()[0].orientation, eng::AppOpenOrientation::Portrait);
    EXPECT_TRUE(log.Contains("AOA_Initialize()"));
    // The second flag is False when the first load is about to start and True in the later line,
    // where the extra LoadAd call finds a load in progress and sends no second request.
    EXPECT_TRUE(log.Contains("Check AoA loaded: False False"));
    EXPECT_TRUE(aoa->_isLoading);
    // A load in progress is not started twice.
    aoa->LoadAd();
    EXPECT_EQ(service->Loads().size(), 1u);
    EXPECT_TRUE(log.Contains("Check AoA loaded: False True"));
    Loaded();
    EXPECT_TRUE(aoa->IsAdAvailable());
    EXPECT_TRUE(log.Contains("AOA_ Load AOA thanh cong"));
}

struct LateLoadCase {
    // Seconds between the request and the answer to the load.
    double loadsAfter;
    bool shown;
};

class AppOpenLateLoad : public AppOpenAlone, public ::testing::WithParamInterface<LateLoadCase> {};

// A request made before the advert is there waits for it, but only AOAWaitTime (5 s) long.
TEST_P(AppOpenLateLoad, ShowsWhenItLoadsWithinTheWaitOnly) {
    aoa->ShowAOA();
    EXPECT_TRUE(log.Contains("Waiting aoa loaded"));
    // 4.8 s is 288 frames and the frame in Loaded makes 289, still under the 300 of the 5 s wait;
    // 5.2 s is 312 frames and comes too late.
    Seconds(GetParam().loadsAfter);
    auto ad = Loaded();
    Frames(2);
    EXPECT_EQ(ad->Shows(), GetParam().shown ? 1 : 0);
    EXPECT_EQ(aoa->isShowingAd, GetParam().shown);
    EXPECT_EQ(log.Contains("AOA_Loi thoi gian capping"), !GetParam().shown);
    EXPECT_TRUE(log.Contains("check drop aoa: False"));
    // Given up: the advert is kept for the next request, nothing shows it on its own.
    Seconds(6.0);
    EXPECT_EQ(ad->Shows(), GetParam().shown ? 1 : 0);
    // True in both cases: the late advert was never used, and the shown one has not been
    // dismissed, which is what would clear it.
    EXPECT_TRUE(aoa->IsAdAvailable());
}

INSTANTIATE_TEST_SUITE_P(Waits, AppOpenLateLoad,
                         ::testing::Values(LateLoadCase{4.8, true}, LateLoadCase{5.2, false}));

TEST_F(AppOpenAlone, ANewRequestWaitsItsOwnTimeAndADroppedOneShowsNothing) {
    aoa->ShowAOA();
    Seconds(3.0);
    aoa->ShowAOA();  // replaces the first: its time-out at 5 s must not end this one
    Seconds(3.0);
    // Six seconds after the first request but three after the second, so the advert shows only if
    // the second request has a wait of its own.
    auto ad = Loaded();
    Frames(2);
    EXPECT_EQ(ad->Shows(), 1);
    ad->Present();
    ad->Dismiss();
    Seconds(4.0);  // closed, and its 3 s hold is over

    aoa->ShowAOA();
    Seconds(1.0);
    aoa->DropShowAOA();
    EXPECT_TRUE(aoa->dropAOA);
    // This answers the load that the dismissal above started. The six seconds that follow outlast
    // the 5 s wait, so a dropped request that was still alive would have shown the advert by then.
    auto next = Loaded();
    Seconds(6.0);
    EXPECT_EQ(next->Shows(), 0);
    EXPECT_TRUE(aoa->IsAdAvailable());
}

// The delay doubles from 2 s and stops growing at 16 s. It is measured from each failure to the
// frame in which the next load is pending.
TEST_F(AppOpenAlone, FailedLoadsBackOffTwoFourEightSixteenSixteenAndASuccessResets) {
    std::vector<double> delays;
    double failedAt = Now();
    ASSERT_TRUE(service->FailLoad("No fill"));
    // The five delays add up to 46 s, so the limit of 100 s is reached only if a retry fails to
    // come, and the loop still ends.
    while (delays.size() < 5 && Now() < 100) {
        Frames(1);
        if (service->HasPendingLoad()) {
            delays.push_back(Now() - failedAt);
            failedAt = Now();
            // The fifth retry is left pending on purpose, so that Loaded can answer it below and
            // show that a success resets the back-off.
            if (delays.size() < 5) service->FailLoad("No fill");
        }
    }
    ASSERT_EQ(delays.size(), 5u);
    const double expected[] = {2, 4, 8, 16, 16};
    // The tolerance of 0.05 s is three frames, as a retry can only be noticed on a frame boundary.
    for (size_t i = 0; i < 5; ++i) EXPECT_NEAR(delays[i], expected[i], 0.05) << i;
    // Five failures: the one before the loop and four inside it.
    EXPECT_EQ(aoa->_timeLoad, 5);
    EXPECT_EQ(log.Count("Failed to load the ad. (reason: No fill)"), 5);

    auto ad = Loaded();
    EXPECT_EQ(aoa->_timeLoad, 0);
    aoa->ShowAdIfAvailable();
    ad->FailToPresent("Internal error");  // drops the advert and loads again at once
    ASSERT_TRUE(service->HasPendingLoad());
    failedAt = Now();
    service->FailLoad("No fill");
    while (!service->HasPendingLoad() && Now() < 100) Frames(1);
    // Back to the first step of 2 s; without the reset in between, the wait would have been 16 s
    // again.
    EXPECT_NEAR(Now() - failedAt, 2.0, 0.05);
}

TEST_F(AppOpenAlone, ClosingHoldsTheNextAdvertBackThreeSecondsAndUnlocks) {
    auto ad = Loaded();
    aoa->ShowAdIfAvailable();
    ASSERT_EQ(ad->Shows(), 1);
    // The blocker is switched on by hand before each callback, so that finding it off afterwards
    // proves that this callback switched it off.
    panel->SetActive(true);
    ad->Present("USD", 12500);
    EXPECT_FALSE(panel->IsActiveSelf());
    EXPECT_TRUE(aoa->isShowingAd);
    panel->SetActive(true);
    ad->Dismiss();
    EXPECT_FALSE(panel->IsActiveSelf());
    EXPECT_FALSE(aoa->IsAdAvailable());
    EXPECT_EQ(service->Loads().size(), 2u);  // the next one is on its way
    for (const char* line :
         {"Displayed app open ad", "Recorded ad impression",
          "Received paid event. (currency: USD, value: 12500", "Closed app open ad"})
        EXPECT_TRUE(log.Contains(line)) << line;

    auto next = Loaded();
    // With the frame in Loaded this is about 2.82 s after closing, inside the 3 s hold. The 0.4 s
    // added below brings it to about 3.22 s, and the same advert may show.
    Seconds(2.8);
    aoa->ShowAdIfAvailable();
    EXPECT_EQ(next->Shows(), 0);
    EXPECT_TRUE(log.Contains("AOA_Thoi gian_False_True_100_100_False"));
    Seconds(0.4);
    aoa->ShowAdIfAvailable();
    EXPECT_EQ(next->Shows(), 1);
}

TEST_F(AppOpenAlone, FailureToPresentClearsAtOnceAndUnlocks) {
    auto ad = Loaded();
    aoa->ShowAdIfAvailable();
    panel->SetActive(true);
    ad->FailToPresent("Another advert is on screen");
    EXPECT_TRUE(log.Contains("Failed to present the ad (reason: Another advert is on screen)"));
    EXPECT_FALSE(aoa->isShowingAd);
    EXPECT_FALSE(aoa->IsAdAvailable());
    EXPECT_FALSE(panel->IsActiveSelf());
    // No waiting here, unlike after a normal close: a failure to present starts a new load at once
    // and sets no 3 s hold, so the next advert shows straight away.
    auto next = Loaded();
    aoa->ShowAdIfAvailable();
    EXPECT_EQ(next->Shows(), 1);
}

TEST_F(AppOpenAlone, MarketingBuildRequestsNothing) {
    ads->isMkt = true;
    ads->AOA_SwitchApps = true;
    // The first load went out in the fixture, before the flag was set, so an advert is ready and
    // its absence cannot explain why nothing is shown.
    auto ad = Loaded();
    aoa->ShowAOA();
    engine.SendApplicationPause(true);
    // Both ways of asking are tried, the direct request and a return after 600 s away, and the
    // final six seconds outlast the request's wait.
    clock->Set(clock->LocalSecondsSinceEpoch() + 600);
    engine.SendApplicationPause(false);
    Seconds(6.0);
    EXPECT_EQ(ad->Shows(), 0);
    EXPECT_FALSE(log.Contains("Waiting aoa loaded"));
}

// The real start-up of the advert side, with house adverts behind both advert services.
class AppOpenFlows : public ServicesScene {
protected:
    // Runs before BuildWithAppOpen, so the managers start with these services and remote values
    // already in place. The static cast does no check: remote has to be a NullRemoteConfig.
    AppOpenFlows() {
        settings->appOpenAdUnitId = kUnit;
        engine.Services().Set<eng::IAppOpenAdService>(
            std::make_shared<eng::HouseAppOpenAdService>(adverts));
        // The publisher's remote switch: an app-open advert on the very first start only.
        std::static_pointer_cast<eng::NullRemoteConfig>(remote)->SetServerValues(
            {{"AOA_FirstOpen", true}});
        // Every house advert is watched to its end and closed on its own.
        adverts->SetViewerPolicy(eng::AdViewerPolicy::WatchToEnd);
    }
    void BuildWithAppOpen() {
        engine.CreateGameObject("GameManager")->AddComponent<GameManager>();
        ads = engine.CreateGameObject("AdsManager")->AddComponent<AdsManager>();
        max = engine.CreateGameObject("MaxManager")->AddComponent<MaxManager>();
        firebase = engine.CreateGameObject("FirebaseManager")->AddComponent<FirebaseManager>();
        appOpen = engine.CreateGameObject("AppOpenAdsManager")->AddComponent<AppOpenAdsManager>();
    }
    // Leaves the game for `seconds` of wall-clock time and comes back.
    void SwitchAway(double seconds) {
        // No frame is ticked in between, so only the wall clock sees the absence; clocks that
        // advance with frames keep their value.
        engine.SendApplicationPause(true);
        clock->Set(clock->LocalSecondsSinceEpoch() + seconds);
        engine.SendApplicationPause(false);
    }
    bool AppOpenOnScreen() const {
        const auto view = adverts->CurrentFullScreen();
        // The extra flag tells an app-open advert from another full-screen one such as an
        // interstitial.
        return view.showing && view.appOpen;
    }

    eng::ScopedLogCapture log;
    AppOpenAdsManager* appOpen = nullptr;
};

TEST_F(AppOpenFlows, FirstStartShowsTheAppOpenAdvertThenTheBannerAndClocksRun) {
    BuildWithAppOpen();
    Seconds(3.0);
    ASSERT_TRUE(ads->_isAdsSetupDone);
    EXPECT_TRUE(AppOpenOnScreen());
    EXPECT_TRUE(appOpen->isShowingAd);
    EXPECT_TRUE(adverts->BannerState(settings->bannerAdUnitId).visible);
    // Read while the app-open advert is on screen: the interstitial clock has to keep running
    // behind it, gaining one second per second of frames.
    const float before = ads->_timeWatchAdsInter;
    Seconds(1.0);
    EXPECT_NEAR(ads->_timeWatchAdsInter - before, 1.0f, 0.02f);
    Seconds(6.0);  // closed after its 5 s; the next one loads
    EXPECT_FALSE(AppOpenOnScreen());
    EXPECT_FALSE(appOpen->isShowingAd);
    EXPECT_TRUE(appOpen->IsAdAvailable());
}

// The start-of-game advert never covers the consent question: on a first start it waits for
// the answer however long the player takes, then shows; with an answer stored it is not held.
class AppOpenConsent : public AppOpenFlows, public ::testing::WithParamInterface<bool> {};

TEST_P(AppOpenConsent, TheConsentPanelComesBeforeTheStartOfGameAdvert) {
    const bool answered = GetParam();
    // The stored answer has to be there before the consent screen is created and set up, or the
    // start would count as a first one.
    if (answered) prefs->SetInt(CDPR_CCPA::KEY_CONSENT, 1);
    CDPR_CCPA* consent = ConsentScreen::Create();
    consent->Setup();
    BuildWithAppOpen();
    Seconds(3.0);
    ASSERT_TRUE(ads->_isAdsSetupDone);
    // Rules out the simple reason for an empty screen: an advert is loaded, so if none shows, the
    // consent panel is holding it.
    ASSERT_TRUE(appOpen->IsAdAvailable());
    if (answered) {
        EXPECT_TRUE(consent->isComplete);
        EXPECT_TRUE(AppOpenOnScreen());
        // The panel opened again from the settings holds a return-to-game advert back too.
        Seconds(20.0);
        ASSERT_FALSE(AppOpenOnScreen());
        consent->ShowAgain();
        ads->AOA_SwitchApps = true;
        ads->AOA_SwitchApps_Seconds = 30;
        // Away for 60 s against a threshold of 30, so the return does ask for an advert. The ten
        // seconds after it exceed the usual 5 s wait, and the request still survives until the
        // panel is answered.
        SwitchAway(60.0);
        Seconds(10.0);
        EXPECT_FALSE(AppOpenOnScreen());
        consent->BtnNoThanks();
        Frames(2);
        EXPECT_TRUE(AppOpenOnScreen());
        return;
    }
    EXPECT_TRUE(consent->GDPR->IsActiveInHierarchy());
    EXPECT_FALSE(AppOpenOnScreen());
    Seconds(30.0);  // far past the advert's own wait: the request still stands
    EXPECT_FALSE(AppOpenOnScreen());
    // Agreeing releases the held request here, as refusing does in the answered case, so either
    // button lets the advert through within two frames.
    consent->Btn_Agree();
    Frames(2);
    EXPECT_TRUE(AppOpenOnScreen());
}

INSTANTIATE_TEST_SUITE_P(Starts, AppOpenConsent, ::testing::Bool(),
                         [](const auto& p) { return p.param ? "Answered" : "FirstStart"; });

enum class Before { Nothing, InterstitialOnScreen, InterstitialClosed10sAgo };

struct ReturnCase {
    const char* name;
    double away;
    Before before;
    // Whether coming back starts a request at all, read from the log; `shown` tells whether that
    // request also puts an advert on screen.
    bool requested;
    bool shown;
};

class AppOpenReturn : public AppOpenFlows, public ::testing::WithParamInterface<ReturnCase> {};

TEST_P(AppOpenReturn, FromAnotherApp) {
    const ReturnCase& c = GetParam();
    BuildWithAppOpen();
    Seconds(10.0);  // the launch advert has come and gone; the next one is loaded
    ASSERT_TRUE(appOpen->IsAdAvailable());
    ASSERT_FALSE(appOpen->isShowingAd);
    ads->AOA_SwitchApps = true;
    ads->AOA_SwitchApps_Seconds = 30;
    if (c.before == Before::InterstitialOnScreen) {
        // Overrides the fixture's watch-to-end policy, so the interstitial is still open when the
        // game is left.
        adverts->SetViewerPolicy(eng::AdViewerPolicy::Interactive);
        ads->ShowInterstitial("End game ", nullptr);
        Seconds(0.5);
        ASSERT_TRUE(max->showingVideoAds);
    } else if (c.before == Before::InterstitialClosed10sAgo) {
        ads->ShowInterstitial("End game ", nullptr);
        // Under the fixture's own policy the interstitial closes by itself within this time, and
        // the ten seconds after it give the case its name.
        Seconds(5.5);
        ASSERT_FALSE(adverts->CurrentFullScreen().showing);
        Seconds(10.0);
    }
    // Drops the lines written during start-up, so the checks below see just what the return
    // produced.
    log.sink().Clear();
    SwitchAway(c.away);
    Seconds(1.0);
    EXPECT_EQ(log.Contains("AOA_Bat dau show SwitchApps"), c.requested);
    EXPECT_EQ(AppOpenOnScreen(), c.shown);
    // Also covers the case that left with an interstitial open, where this flag was asserted true
    // before the switch.
    EXPECT_FALSE(max->showingVideoAds);
    EXPECT_EQ(log.Contains("AOA_Vừa xem Ads xong"), c.before == Before::InterstitialOnScreen);
    if (c.requested && !c.shown) {
        EXPECT_TRUE(log.Contains("AOA_Loi thoi gian capping"));
    }
}

// The threshold of 30 s is inclusive: 29 s asks for nothing, 30 s asks and shows. With an
// interstitial open, even 60 s brings no request. Ten seconds after one has closed the request is
// made but refused, and the 60 s away do not help, since they move only the wall clock.
INSTANTIATE_TEST_SUITE_P(
    Cases, AppOpenReturn,
    ::testing::Values(ReturnCase{"After29s", 29.0, Before::Nothing, false, false},
                      ReturnCase{"After30s", 30.0, Before::Nothing, true, true},
                      ReturnCase{"FromAnInterstitial", 60.0, Before::InterstitialOnScreen, false,
                                 false},
                      ReturnCase{"InterstitialClosed10sBefore", 60.0,
                                 Before::InterstitialClosed10sAgo, true, false}),
    [](const ::testing::TestParamInfo<ReturnCase>& param) {
        return std::string(param.param.name);
    });

}  // namespace
