/*
 * Boots the start-up scene on null advert services and ticks it through to the game scene,
 * checking that the advert managers set themselves up once and outlive scene loads. The services
 * go into the engine before the configuration is loaded and the scene is registered and started.
 * Frames then drive the managers, which the test reaches through their own static handles. Their
 * object ids, taken before the wait for the game scene, are compared again once that scene has
 * loaded and reloaded.
 */
#include <gtest/gtest.h>

#include <memory>

#include "frame/GameManager.h"
#include "game/GameScene.h"
#include "platform/api/ServiceSettings.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/null/MemoryPreferenceStore.h"
#include "platform/null/NullAdMediation.h"
#include "platform/null/NullAppOpenAdService.h"
#include "services/AdsManager.h"
#include "services/AppOpenAdsManager.h"
#include "services/FirebaseManager.h"
#include "services/MaxManager.h"

namespace {

template <class T>
size_t Live(const eng::Engine& engine) {
    return engine.FindObjectsOfType<T>(true).size();
}

// The game as it starts: the start-up scene's advert objects, with nothing put in by hand.
TEST(AdvertStartupScene, CompletesWithTheSceneObjectsAndSurvivesTheGameSceneLoads) {
    eng::Engine engine;
    // The test keeps its own pointers to these doubles, so it can still read their recorded calls
    // after handing them to the engine.
    auto mediation = std::make_shared<eng::NullAdMediation>();
    auto appOpen = std::make_shared<eng::NullAppOpenAdService>();
    auto settings = std::make_shared<eng::ServiceSettings>();
    settings->bannerAdUnitId = "000000000000000c";
    settings->appOpenAdUnitId = "house-open-0000000000000000/0000000000";
    engine.Services().Set<eng::IPreferenceStore>(std::make_shared<eng::MemoryPreferenceStore>());
    engine.Services().Set<eng::IAdMediation>(mediation);
    engine.Services().Set<eng::IAppOpenAdService>(appOpen);
    engine.Services().Set<eng::ServiceSettings>(settings);
    eng::ScopedLogCapture log;
    ASSERT_TRUE(GameScene::LoadConfig(engine));
    GameScene::Register(engine);
    engine.LoadScene(GameScene::kStartupIndex);

    for (int frame = 0; frame < 3 * 60; ++frame) engine.Tick(1.0f / 60);
    AdsManager* ads = AdsManager::Ins.Get();
    ASSERT_NE(ads, nullptr);
    ASSERT_TRUE(ads->_isAdsSetupDone);
    EXPECT_EQ(mediation->CountCalls("ShowBanner 000000000000000c"), 1);
    EXPECT_EQ(appOpen->Initializations(), 1);
    ASSERT_FALSE(appOpen->Loads().empty());
    EXPECT_EQ(appOpen->Loads()[0].adUnitId, settings->appOpenAdUnitId);
    const float clock = ads->_timeWatchAds;
    engine.Tick(1.0f / 60);
    EXPECT_GT(ads->_timeWatchAds, clock);

    const eng::ObjectId ids[] = {AdsManager::Ins.Id(), MaxManager::Ins.Id(),
                                 FirebaseManager::Ins.Id(), AppOpenAdsManager::Instance.Id()};
    // At most 600 frames, ten seconds of game time, so a scene change that never comes fails the
    // assertion below instead of hanging the test.
    for (int frame = 0; frame < 60 * 10 && engine.ActiveSceneIndex() != GameScene::kGameIndex;
         ++frame)
        engine.Tick(1.0f / 60);
    ASSERT_EQ(engine.ActiveSceneIndex(), GameScene::kGameIndex);
    for (int reload = 0; reload < 2; ++reload) {
        SCOPED_TRACE(reload);
        engine.Tick(1.0f / 60);
        // The checks run before each LoadScene: the first pass looks at the arrival in the game
        // scene, the second at the result of the first reload.
        const eng::ObjectId now[] = {AdsManager::Ins.Id(), MaxManager::Ins.Id(),
                                     FirebaseManager::Ins.Id(), AppOpenAdsManager::Instance.Id()};
        for (int i = 0; i < 4; ++i) EXPECT_EQ(now[i], ids[i]) << i;
        EXPECT_EQ(Live<AdsManager>(engine), 1u);
        EXPECT_EQ(Live<MaxManager>(engine), 1u);
        EXPECT_EQ(Live<FirebaseManager>(engine), 1u);
        EXPECT_EQ(Live<AppOpenAdsManager>(engine), 1u);
        engine.LoadScene(GameScene::kGameIndex);
        engine.Tick(1.0f / 60);
    }
    EXPECT_EQ(appOpen->Initializations(), 1);
    EXPECT_EQ(mediation->CountCalls("ShowBanner 000000000000000c"), 1);
}

}  // namespace
