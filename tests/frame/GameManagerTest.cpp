/*
 * Checks the game manager's set-up, pausing, play time, fail count and hosted routines. Two small
 * fakes stand in for the player and the remote switches; the manager is never handed them and has
 * to find them in the engine by their interfaces. Time moves only when a test ticks the engine.
 */
#include <gtest/gtest.h>

#include "frame/GameManager.h"
#include "frame/IRemoteSwitches.h"
#include "frame/IRunningStateSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"

namespace {

class FakePlayer : public eng::Component, public IRunningStateSource {
public:
    bool running = false;
    bool IsInRunningState() const override { return running; }
};

class FakeAds : public eng::Component, public IRemoteSwitches {
public:
    bool oneShot = true;
    bool GetIsOneShotObstacle() const override { return oneShot; }
};

struct GameManagerFixture : ::testing::Test {
    eng::Engine engine;
    FakePlayer* player = engine.CreateGameObject("Player")->AddComponent<FakePlayer>();
    GameManager* game = nullptr;

    // The ads object, like the player above, exists before the manager is added, because the
    // set-up test reads IsObstacleOneShot without running a frame.
    GameManagerFixture() {
        engine.CreateGameObject("Ads")->AddComponent<FakeAds>();
        game = engine.CreateGameObject("GameManager")->AddComponent<GameManager>();
    }
    void Step(int frames, float dt = 0.1f) {
        for (int i = 0; i < frames; ++i) engine.Tick(dt);
    }
};

}  // namespace

TEST_F(GameManagerFixture, SetUp) {
    EXPECT_EQ(GameManager::ins.Get(), game);
    EXPECT_TRUE(game->isFlashScreen);
    EXPECT_TRUE(game->IsObstacleOneShot);
    EXPECT_EQ(eng::Time::TargetFrameRate(), 60);
    EXPECT_FALSE(engine.GetInput().multiTouchEnabled);
}

TEST_F(GameManagerFixture, UnpauseRestoresTheRunningScaleOnlyDuringARun) {
    player->running = true;
    // 0.82 is deliberately not the running scale. Getting 0.85 afterwards shows that unpausing
    // sets a fixed value and does not bring back the earlier one.
    eng::Time::SetTimeScale(0.82f);
    game->PauseGame();
    EXPECT_TRUE(game->IsPause);
    EXPECT_EQ(eng::Time::TimeScale(), 0.0f);
    game->UnpauseGame();
    EXPECT_FALSE(game->IsPause);
    EXPECT_FLOAT_EQ(eng::Time::TimeScale(), 0.85f);

    player->running = false;
    game->PauseGame();
    game->UnpauseGame();
    EXPECT_FLOAT_EQ(eng::Time::TimeScale(), 1.0f);
}

TEST_F(GameManagerFixture, PlayTimeCountsRealTimeOnlyWhileCountingAndNotPaused) {
    Step(10);
    EXPECT_FLOAT_EQ(game->playTime, 0.0f);
    game->StartCounting();
    eng::Time::SetTimeScale(0.5f);
    // Ten frames of 0.1 s are 1 s of real time but only 0.5 s at this scale, so a result of 1.0
    // proves real time is counted.
    Step(10);
    EXPECT_NEAR(game->playTime, 1.0f, 1e-4);
    game->PauseGame();
    Step(10);
    EXPECT_NEAR(game->playTime, 1.0f, 1e-4);
    game->UnpauseGame();
    Step(5);
    EXPECT_NEAR(game->playTime, 1.5f, 1e-4);
}

TEST_F(GameManagerFixture, FailCount) {
    game->FailTimeIncrease();
    game->FailTimeIncrease();
    EXPECT_EQ(game->GetTimeFailed(), 2);
    game->ResetTimeFailed();
    EXPECT_EQ(game->GetTimeFailed(), 0);
}

TEST_F(GameManagerFixture, HostedRoutinesEndWithTheManager) {
    int steps = 0;
    game->PLayCoroutine(eng::Routines::Sequence().WaitSeconds(0.3).Do([&] { ++steps; }));
    game->PLayCoroutine(eng::Routines::Sequence().WaitSeconds(1.0).Do([&] { steps += 10; }));
    // After 0.4 s only the 0.3 s routine has run. Had the other one survived the manager, the 2 s
    // that follow would bring steps to 11.
    Step(4);
    EXPECT_EQ(steps, 1);
    engine.Destroy(game->gameObject());
    Step(20);
    EXPECT_EQ(steps, 1);
}
