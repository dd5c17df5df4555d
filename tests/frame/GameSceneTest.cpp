/*
 * Runs the real start-up and game scenes without a display and then reloads the level. It checks
 * that the managers are rebuilt, that the record survives by way of the store, and that plain
 * members start afresh.
 */
#include <gtest/gtest.h>

#include <memory>

#include "frame/AssetHolder.h"
#include "frame/AudioManager.h"
#include "frame/DataConvert.h"
#include "frame/DataManager.h"
#include "frame/GCCollecter.h"
#include "frame/GameManager.h"
#include "game/GameScene.h"
#include "platform/core/Engine.h"
#include "platform/null/MemoryPreferenceStore.h"
#include "presentation/EffectPool.h"
#include "screens/UIManager.h"

// The whole frame headless: start-up scene, game scene, a level reload.
TEST(GameScene, StartsAndSurvivesAReload) {
    eng::Engine engine;
    auto store = std::make_shared<eng::MemoryPreferenceStore>();
    engine.Services().Set<eng::IPreferenceStore>(store);
    // The configuration is loaded and the scenes are registered before the first LoadScene, which
    // can only open a registered scene.
    ASSERT_TRUE(GameScene::LoadConfig(engine));
    GameScene::Register(engine);

    engine.LoadScene(GameScene::kStartupIndex);
    // The start-up scene's loading screen fills its bar for about 5.5 s, then the game scene
    // is activated.
    for (int frame = 0; frame < 60 * 10 && engine.ActiveSceneIndex() != GameScene::kGameIndex;
         ++frame)
        engine.Tick(1.0f / 60);
    engine.Tick(1.0f / 60);  // first frame of the game scene
    ASSERT_EQ(engine.ActiveSceneIndex(), GameScene::kGameIndex);
    for (bool alive : {bool(DataManager::ins), bool(AssetHolder::ins), bool(GameManager::ins),
                       bool(AudioManager::ins), bool(EffectPool::ins), bool(UIManager::ins)})
        EXPECT_TRUE(alive);
    EXPECT_TRUE(EffectPool::ins->isInit());
    EXPECT_EQ(AssetHolder::ins->effectListSO, EffectPool::ins->effectList);

    // Ids are kept rather than pointers, because the reload destroys these objects and the ids can
    // still be compared afterwards.
    const eng::ObjectId oldGame = GameManager::ins.Id();
    const eng::ObjectId oldData = DataManager::ins.Id();
    const eng::ObjectId oldPool = EffectPool::ins.Id();
    DataManager::ins->gameData.money = 321;
    DataManager::ins->gameData.level = 4;
    GameManager::ins->FailTimeIncrease();
    GameManager::ins->StartCounting();
    // Lets the play time grow past zero, so the zero found after the reload means something.
    engine.Tick(0.5f);

    // The test never saves by itself, so the 321 found in the store later must have been written
    // by the reload.
    GameManager::ins->ReloadLevel();
    engine.Tick(1.0f / 60);
    engine.Tick(1.0f / 60);

    ASSERT_TRUE(GameManager::ins);
    EXPECT_NE(GameManager::ins.Id(), oldGame);
    EXPECT_NE(DataManager::ins.Id(), oldData);
    EXPECT_NE(EffectPool::ins.Id(), oldPool);
    EXPECT_EQ(DataManager::ins->gameData.money, 321);  // through the save and the new load
    EXPECT_EQ(DataManager::ins->gameData.level, 4);
    EXPECT_EQ(DataConvert::FromText(store->GetString("Data", ""))->money, 321);
    // The fail count is static and outlives the manager object, while playTime and isCount belong
    // to the object and start again.
    EXPECT_EQ(GameManager::ins->GetTimeFailed(), 1);
    EXPECT_FLOAT_EQ(GameManager::ins->playTime, 0.0f);  // fresh defaults
    EXPECT_FALSE(GameManager::ins->isCount);
    // Exactly one of each must be left: the reload may not add a second copy beside an old one.
    EXPECT_EQ(engine.FindObjectsOfType<GCCollecter>().size(), 1u);
    EXPECT_EQ(engine.FindObjectsOfType<DataManager>().size(), 1u);
}
