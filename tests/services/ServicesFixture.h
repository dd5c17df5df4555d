/*
 * Sets up the scene shared by the service tests: an engine, its registered services and the advert
 * objects of the game. The constructor registers the services, Build creates the objects, and
 * nothing starts until frames are stepped, so a test can change services and settings before Build
 * and fields before the first tick. Time moves by fixed ticks of 1/60 s, which makes delays in
 * game time repeatable.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "frame/GameManager.h"
#include "frame/WallClock.h"
#include "platform/api/IPreferenceStore.h"
#include "platform/core/Engine.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/desktop/HouseAdMediation.h"
#include "platform/null/MemoryPreferenceStore.h"
#include "platform/null/NullAppAnalytics.h"
#include "platform/null/NullAttribution.h"
#include "platform/null/NullNetworkReachability.h"
#include "platform/null/NullRemoteConfig.h"
#include "services/AdsManager.h"
#include "services/AppOpenAdsSeam.h"
#include "services/FirebaseManager.h"
#include "services/MaxManager.h"

// Stands in for the app-open manager of a later issue: counts what the ads manager asks of it.
class FakeAppOpen : public eng::Component, public IAppOpenAdsManager {
public:
    // Stores the game time of the call and not just a count, so tests can measure the gap between
    // setup and showing.
    void Setup() override { setupAt.push_back(eng::Engine::Current().GetTime().time); }
    void ShowAOA() override { showAt.push_back(eng::Engine::Current().GetTime().time); }
    void DropShowAOA() override { ++drops; }
    std::vector<double> setupAt;
    std::vector<double> showAt;
    int drops = 0;
};

// A fresh engine with the advert side of the game: ads manager, mediation wrapper, analytics
// facade, a game manager, a stand-in app-open manager, and test doubles for every outside
// service except the adverts, which are our real house adverts driven by the engine's clock.
class ServicesScene : public ::testing::Test {
protected:
    ServicesScene() {
        auto& services = engine.Services();
        services.Set<eng::IAppAnalytics>(analytics);
        services.Set<eng::IAttribution>(attribution);
        services.Set<eng::IRemoteConfig>(remote);
        services.Set<eng::INetworkReachability>(net);
        services.Set<eng::IPreferenceStore>(prefs);
        services.Set<IWallClock>(clock);
        settings->sdkKey = std::string(86, 'k');
        // Each kind of advert has its own id, so a test can ask for the state of one without
        // meeting another.
        settings->interstitialAdUnitId = "000000000000000a";
        settings->rewardedAdUnitId = "000000000000000b";
        settings->bannerAdUnitId = "000000000000000c";
        settings->mrecAdUnitId = "000000000000000d";
        services.Set<eng::ServiceSettings>(settings);
        eng::HouseAdSettings house;
        // Short, different times keep the stages apart: loading ends after 0.5 s, an interstitial
        // runs 5 s but can be closed after 3 s, and a rewarded advert needs 4 s.
        house.loadDelaySeconds = 0.5;
        house.interstitialSeconds = 5;
        house.interstitialClosableAfterSeconds = 3;
        house.rewardedWatchSeconds = 4;
        house.revenueUsd = 0.01;
        house.countryCode = "VN";
        // Created here and not beside its declaration because it needs the settings filled in
        // above. It shares `net`, so a change of reachability in a test reaches the adverts too.
        adverts = std::make_shared<eng::HouseAdMediation>(house, net);
        services.Set<eng::IAdMediation>(adverts);
        clock->SetLocal(2024, 3, 10, 12, 0, 0);
    }
    // Drops callbacks still queued for the main thread while the objects they may refer to exist.
    ~ServicesScene() override { eng::MainThreadQueue::Clear(); }

    // Builds the advert side; the ads manager's start-up begins at the next frame.
    void Build(bool marketing = false) {
        engine.CreateGameObject("GameManager")->AddComponent<GameManager>();
        eng::GameObject* adsObject = engine.CreateGameObject("AdsManager");
        // Kept inactive while its fields are filled, so that the ads manager does not become
        // active before it has its marketing flag and its blocking panel.
        adsObject->SetActive(false);
        ads = adsObject->AddComponent<AdsManager>();
        ads->isMkt = marketing;
        panel = engine.CreateGameObject("Blocker");
        panel->SetActive(false);
        ads->panelBlockControl = panel;
        adsObject->SetActive(true);
        // These are created after the ads manager becomes active but before any frame, so they are
        // in place when its start-up begins.
        max = engine.CreateGameObject("MaxManager")->AddComponent<MaxManager>();
        firebase = engine.CreateGameObject("FirebaseManager")->AddComponent<FirebaseManager>();
        aoa = engine.CreateGameObject("AppOpen")->AddComponent<FakeAppOpen>();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Tick(1.0f / 60);
    }
    // Adding 0.5 rounds to the nearest frame, so a product slightly below a whole number does not
    // lose one: 2.5 s is 150 frames and 0.1 s is 6.
    void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }
    // Start-up done, adverts loaded.
    void Ready() {
        Build();
        // Covers the 2 s wait for remote settings and the 0.5 s advert load.
        Seconds(3.0);
        // A failed assertion here leaves only this function; the calling test goes on unless it
        // checks for the failure itself.
        ASSERT_TRUE(ads->_isAdsSetupDone);
        ASSERT_TRUE(max->isRewardedVideoAvailable());
    }
    int Count(const std::string& event) const {
        return static_cast<int>(analytics->EventsNamed(event).size());
    }

    eng::Engine engine;
    std::shared_ptr<eng::NullAppAnalytics> analytics = std::make_shared<eng::NullAppAnalytics>();
    std::shared_ptr<eng::NullAttribution> attribution =
        std::make_shared<eng::NullAttribution>("device-1");
    // Held by its interface, unlike the other doubles, so that a fixture can put a different
    // configuration in its place.
    std::shared_ptr<eng::IRemoteConfig> remote = std::make_shared<eng::NullRemoteConfig>();
    std::shared_ptr<eng::NullNetworkReachability> net =
        std::make_shared<eng::NullNetworkReachability>(true);
    std::shared_ptr<eng::MemoryPreferenceStore> prefs =
        std::make_shared<eng::MemoryPreferenceStore>();
    std::shared_ptr<ManualWallClock> clock = std::make_shared<ManualWallClock>();
    std::shared_ptr<eng::ServiceSettings> settings = std::make_shared<eng::ServiceSettings>();
    std::shared_ptr<eng::HouseAdMediation> adverts;

    // Null until Build has run. The engine's scene holds these objects; the fixture only points at
    // them.
    AdsManager* ads = nullptr;
    MaxManager* max = nullptr;
    FirebaseManager* firebase = nullptr;
    FakeAppOpen* aoa = nullptr;
    eng::GameObject* panel = nullptr;
};
