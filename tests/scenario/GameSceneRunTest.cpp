// The player's rig in the real game scene: its managers, its configured models and the pause.

#include <gtest/gtest.h>

#include <memory>

#include "../player/PlayerFixture.h"
#include "frame/AssetHolder.h"
#include "frame/GameManager.h"
#include "game/GameScene.h"
#include "platform/core/Time.h"
#include "platform/null/MemoryPreferenceStore.h"
#include "player/ModelLook.h"

namespace player_test {
namespace {

// Loads the real game scene straight away, on an engine that keeps its preferences in memory, and
// lets each test drive the rig the scene has built. SetUp registers the store, the configuration
// and the scenes before the load, and reads the singletons only after a first tick. The tests then
// change the rig's state directly and advance time through Step.
class GameSceneRun : public ::testing::Test {
protected:
    void SetUp() override {
        engine.Services().Set<eng::IPreferenceStore>(
            std::make_shared<eng::MemoryPreferenceStore>());
        ASSERT_TRUE(GameScene::LoadConfig(engine));
        GameScene::Register(engine);
        engine.LoadScene(GameScene::kGameIndex);
        engine.Tick(1.0f / 60);
        ASSERT_TRUE(AssetHolder::ins);
        // The game scene builds the level's map and the rig itself.
        con = PlayerCon::ins.Get();
        ASSERT_NE(con, nullptr);
        Step(2);
    }
    void Step(int frames) {
        for (int i = 0; i < frames; ++i) engine.Tick(1.0f / 60);
    }

    // Declared before the engine, so it is destroyed after it and still captures while the engine
    // shuts down.
    eng::ScopedLogCapture log;
    eng::Engine engine;
    PlayerCon* con = nullptr;
};

TEST_F(GameSceneRun, ModelsComeFromTheGameConfiguration) {
    ASSERT_NE(con->ballModel.object(), nullptr);
    const ModelLook* look = con->ballModel.object()->GetComponent<ModelLook>();
    ASSERT_NE(look, nullptr);
    EXPECT_EQ(look->look.name, "Ball");
    EXPECT_EQ(con->ballModel.object()->GetName(), "Ball0");
    ASSERT_TRUE(con->human);
    EXPECT_EQ(con->human->gameObject()->GetName(), "A");
    EXPECT_EQ(con->alphabetList.size(), 48u);
}

TEST_F(GameSceneRun, PauseFreezesTheRunAndResumesAtTheRunningScale) {
    DataManager::ins->gameData.level = 0;
    con->SwitchState(con->runningState.get());
    Step(120);
    EXPECT_FLOAT_EQ(eng::Time::TimeScale(), 0.82f);
    // Leaves sideways travel pending when the pause comes, so the check on the ball's x fails if
    // only the forward run is frozen.
    con->runningState->targetSidePos = 2.0f;
    GameManager::ins->PauseGame();
    Step(1);
    const eng::Vector3 rig = con->transform()->GetPosition();
    const float side = con->playerBall->transform()->GetLocalPosition().x;
    Step(30);
    EXPECT_EQ(con->transform()->GetPosition(), rig);
    EXPECT_EQ(con->playerBall->transform()->GetLocalPosition().x, side);
    GameManager::ins->UnpauseGame();
    EXPECT_FLOAT_EQ(eng::Time::TimeScale(), 0.85f);  // the running scale, not the first level's
    Step(2);
    EXPECT_GT(con->transform()->GetPosition().z, rig.z);
}

TEST_F(GameSceneRun, LostRunCountsAFailureOnTheGameManager) {
    con->SwitchState(con->runningState.get());
    Step(60);
    con->playerBall->UpdateScore(-10);
    // No frame passes after UpdateScore, so the failure has to be counted within that call.
    EXPECT_EQ(GameManager::ins->GetTimeFailed(), 1);
    EXPECT_TRUE(GameManager::ins->isCount);
}

}  // namespace
}  // namespace player_test
