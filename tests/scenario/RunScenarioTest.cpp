// Whole runs of the player's rig along small roads written for the test, driven frame by frame at
// 60 Hz through the real input path.

#include <gtest/gtest.h>

#include "../player/PlayerFixture.h"
#include "platform/core/Input.h"
#include "platform/core/Time.h"
#include "player/PlayerBonusState.h"

namespace player_test {
namespace {

using RunScenario = PlayerFixture;

struct TimingCase {
    int level;
    float timeScale;
};

class RoadTiming : public PlayerFixture, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(RoadTiming, StraightRoadTakesItsLengthOverTheRunningSpeedAfterTheSlowStart) {
    const TimingCase c = GetParam();
    Record().level = c.level;
    const float length = 240.0f;
    Build(length);
    StartRun();
    // The slow start takes 1.5 s of game time; then the rig runs at 15 × the global time scale.
    const int slowStartFrames = static_cast<int>(std::ceil(1.5f / c.timeScale * 60.0f)) + 2;
    Step(slowStartFrames);
    ASSERT_FLOAT_EQ(Running().RunMultiplier(), 1.0f);
    const float z0 = con->transform()->GetPosition().z;
    int frames = 0;
    while (con->currentState() != con->bonusState.get() && frames < 60 * 60) {
        Step();
        ++frames;
    }
    ASSERT_EQ(con->currentState(), con->bonusState.get());
    const float expected = (length - z0) / (15.0f * c.timeScale);
    EXPECT_NEAR(frames / 60.0f, expected, 1.5f / 60.0f);
    EXPECT_NEAR(con->transform()->GetPosition().z, length, 1e-3f);
    EXPECT_TRUE(log.Contains("ENTER BONUS STATE"));
}

INSTANTIATE_TEST_SUITE_P(Levels, RoadTiming,
                         ::testing::Values(TimingCase{1, 0.85f}, TimingCase{0, 0.82f},
                                           TimingCase{7, 0.85f}));

TEST_F(RunScenario, RunnerTrailsTheBallByItsDelay) {
    Record().level = 1;
    Build(400);
    EXPECT_NEAR(Runner().GetDelayTime(), 3.0f / 15.0f, 1e-5f);
    StartRun();
    float runnerZ = Runner().transform()->GetPosition().z;
    // While the ball pulls ahead at the start, the runner's holder waits for it.
    for (int i = 0; i < 10; ++i) {
        Step();
        EXPECT_NEAR(con->humanHolder->GetPosition().z, -3.0f, 1e-5f);
    }
    Step(240);
    const float ballZ = Ball().transform()->GetPosition().z;
    runnerZ = Runner().transform()->GetPosition().z;
    EXPECT_NEAR(ballZ - runnerZ, 3.0f, 0.05f);
    // Three units behind at 15 per second of run: the delay, in road time.
    EXPECT_NEAR((ballZ - runnerZ) / Running().GetRunningSpeed(), Runner().GetDelayTime(), 0.005f);
}

TEST_F(RunScenario, DragPastTheEdgeClampsAtTheRoadsLimit) {
    engine.GetScreen().width = 1080;
    Build(400);
    StartRun();
    using T = eng::PointerEvent::Type;
    float x = 540;
    engine.GetInput().Queue({T::Down, {x, 800}, 0});
    Step();
    float widest = 0;
    for (int i = 0; i < 40; ++i) {
        x += 200;  // far beyond the right edge over the drag
        engine.GetInput().Queue({T::Move, {x, 800}, 0});
        Step();
        widest = std::max(widest, BallLocalX());
        EXPECT_LE(Running().targetSidePos, 2.85f);
    }
    EXPECT_FLOAT_EQ(Running().targetSidePos, 2.85f);
    Step(30);  // finger held still: the ball eases onto the clamped target
    widest = std::max(widest, BallLocalX());
    EXPECT_LE(widest, 2.85f);
    EXPECT_NEAR(BallLocalX(), 2.85f, 1e-3f);
    for (int i = 0; i < 60; ++i) {
        x -= 300;
        engine.GetInput().Queue({T::Move, {x, 800}, 0});
        Step();
        EXPECT_GE(BallLocalX(), -2.85f);
    }
    EXPECT_FLOAT_EQ(Running().targetSidePos, -2.85f);
    // The runner follows the ball across, and the camera reads the runner's side position.
    Step(60);
    EXPECT_NEAR(BallLocalX(), -2.85f, 1e-3f);
    EXPECT_NEAR(Runner().transform()->GetLocalPosition().x, -2.85f, 1e-3f);
    EXPECT_FLOAT_EQ(Running().curSidePos(), Runner().transform()->GetLocalPosition().x);
}

TEST_F(RunScenario, RunnerRepeatsTheBallsJumpItsDelayLater) {
    Build(600);
    StartRun();
    Step(150);
    const float delay = Runner().GetDelayTime();
    ASSERT_NEAR(delay, 0.2f, 1e-5f);
    const double t0 = eng::Time::TimeAsDouble();
    Ball().MakeBallJump(0.0f, 4.0f, 1.0f);
    double ballUp = -1, runnerUp = -1, runnerDown = -1;
    float runnerTop = 0;
    for (int i = 0; i < 150; ++i) {
        Step();
        const double t = eng::Time::TimeAsDouble() - t0;
        const float by = con->ballHeightControl->GetLocalPosition().y;
        const float hy = con->humanHeightControl->GetLocalPosition().y;
        runnerTop = std::max(runnerTop, hy);
        if (ballUp < 0 && by > 0) ballUp = t;
        if (runnerUp < 0 && hy > 0) runnerUp = t;
        if (runnerUp > 0 && runnerDown < 0 && hy <= 0) runnerDown = t;
    }
    const double frame = eng::Time::DeltaTime();
    ASSERT_GT(ballUp, 0);
    ASSERT_GT(runnerUp, 0);
    EXPECT_NEAR(runnerUp - ballUp, delay, 1.5 * frame);
    // The runner's jump is shorter by 0.72 of its delay, so it lands just after the ball.
    EXPECT_NEAR(runnerDown - runnerUp, 1.0 - 0.72 * delay, 1.5 * frame);
    EXPECT_NEAR(runnerTop, 4.0f, 0.05f);
    EXPECT_EQ(calls.Count("sound Jump"), 1);
    EXPECT_EQ(calls.Count("sound Landing"), 1);
}

TEST_F(RunScenario, BallThatLosesItsScoreEndsTheRunOnce) {
    Record().level = 4;
    Build(400);
    StartRun();
    Step(60);
    const float z = con->transform()->GetPosition().z;
    Ball().UpdateScore(-50);
    Ball().UpdateScore(-50);  // the listener is gone: no second lose ending
    EXPECT_TRUE(log.Contains("AA  BAll Runnog Death"));
    EXPECT_EQ(eng::Time::TimeScale(), 1.0f);
    EXPECT_TRUE(Running().IsEndGame());
    EXPECT_FALSE(Ball().gameObject()->IsActiveSelf());
    EXPECT_EQ(Runner().CurAnim(), "Die");
    EXPECT_TRUE(PlayerInput::isInputLock);
    EXPECT_EQ(calls.Count("analytics level_fail 5"), 1);
    EXPECT_EQ(calls.Count("analytics g_game_end 4 lose"), 1);
    EXPECT_EQ(calls.Count("sound Crash"), 1);
    EXPECT_NE(std::find(camera->calls.begin(), camera->calls.end(), "shake"), camera->calls.end());
    Step(118);
    EXPECT_EQ(calls.Count("ui OpenUI Lose"), 0);
    Step(3);
    EXPECT_EQ(calls.Count("ui OpenUI Lose"), 1);
    // The road tweens are gone: the rig stays where it died and never reaches the end.
    EXPECT_NEAR(con->transform()->GetPosition().z, z, 1e-4f);
    EXPECT_EQ(con->currentState(), con->runningState.get());
}

}  // namespace
}  // namespace player_test
