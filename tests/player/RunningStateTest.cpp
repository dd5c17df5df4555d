#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "PlayerFixture.h"
#include "frame/AnimString.h"
#include "platform/core/Path.h"
#include "platform/core/Time.h"
#include "player/PlayerBonusState.h"
#include "player/PlayerIdleState.h"
#include "services/AdsManager.h"

namespace player_test {
namespace {

using RunningStateTest = PlayerFixture;

bool Has(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}

TEST_F(RunningStateTest, EnteringStartsTheRunAndTellsEveryone) {
    Record().level = 3;
    Build();
    PlayerInput::isInputLock = true;
    StartRun();
    EXPECT_TRUE(log.Contains("ENTER RUNNING STATE"));
    EXPECT_EQ(Ball().CurAnim(), AnimString::TRIGGER_BALL_SPIN);
    EXPECT_EQ(Runner().CurAnim(), AnimString::TRIGGER_HUMAN_RUN);
    EXPECT_TRUE(con->triggerEnemy.object()->IsActiveSelf());
    EXPECT_FALSE(PlayerInput::isInputLock);
    EXPECT_FLOAT_EQ(eng::Time::TimeScale(), 0.85f);
    EXPECT_TRUE(con->IsInRunningState());
    EXPECT_EQ(camera->calls, (std::vector<std::string>{"follow off", "SetCam CamFollowPos"}));
    EXPECT_EQ(hud->calls, (std::vector<std::string>{"running"}));
    EXPECT_EQ(calls.Count("analytics level_start 4"), 1);
    EXPECT_EQ(calls.Count("analytics level_check_point_start 03"), 1);
    EXPECT_EQ(calls.Count("analytics g_game_start 3 A "), 1);
    EXPECT_EQ(calls.Count("game StartCounting"), 1);
    // The camera starts following once it has moved to its follow placement.
    Step(static_cast<int>(camera->timeSwitch / 0.85f * 60) + 2);
    EXPECT_EQ(camera->calls.back(), "follow on");
}

TEST_F(RunningStateTest, CheckpointStartIsSentOncePerLevelAndOnlyBelowTen) {
    struct Case {
        int level;
        int events;
    } cases[] = {{0, 1}, {9, 1}, {10, 0}, {25, 0}};
    Build();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        calls.lines.clear();
        Record().level = c.level;
        StartRun();
        con->SwitchState(con->idleState.get());
        StartRun();  // the same level again
        EXPECT_EQ(calls.Count("analytics level_check_point_start"), c.events);
        EXPECT_EQ(std::count(Record().levelCheckpointStart.begin(),
                             Record().levelCheckpointStart.end(), c.level),
                  1);
        con->SwitchState(con->idleState.get());
    }
}

TEST_F(RunningStateTest, LeavingStopsTheRun) {
    Build();
    StartRun();
    Step(30);
    Running().targetSidePos = 1.0f;
    con->SwitchState(con->idleState.get());
    EXPECT_TRUE(log.Contains("EXIT RUNNING STATE"));
    EXPECT_FALSE(con->triggerEnemy.object()->IsActiveSelf());
    EXPECT_TRUE(PlayerInput::isInputLock);
    EXPECT_TRUE(Has(camera->calls, "far 240"));
    EXPECT_EQ(Running().targetSidePos, 0.0f);
    EXPECT_FALSE(Running().curRunningTween.IsActive());
    EXPECT_EQ(PlayerBalls::playerZeroScore.Count(), 0u);
    const float z = con->transform()->GetPosition().z;
    Step(10);
    EXPECT_FLOAT_EQ(con->transform()->GetPosition().z, z);
}

TEST_F(RunningStateTest, EndOfTheRoadHandsOverToTheBonusState) {
    Build(20);
    StartRun();
    Step(240);
    EXPECT_EQ(con->currentState(), con->bonusState.get());
    EXPECT_TRUE(con->bonusState->HasReachedEnd());
    EXPECT_TRUE(log.Contains("EXIT RUNNING STATE"));
    EXPECT_TRUE(Has(hud->calls, "bonus"));
}

// On a Bézier road the runner, set behind the ball, comes up to the road's start and then runs
// on the same curve as the ball.
TEST_F(RunningStateTest, RunnerFollowsTheBallsCurveOnABezierRoad) {
    Build();
    road->map.isBeizerPath = true;
    road->map.beizerPathList = {
        {{{0, 0, 0}, {20, 0, 100}, {0, 0, 40}, {20, 0, 60}}},
        {{{0, 0, 200}, {20, 0, 140}, {0, 0, 160}}},
    };
    const eng::Path curve(eng::PathType::CubicBezier, road->GetBeizerPath(), 30);
    const auto offCurve = [&](const eng::Vector3& p) {
        float nearest = 1e9f;
        for (int i = 0; i <= 4000; ++i)
            nearest = std::min(nearest, eng::Distance(p, curve.PointAtPercentage(i / 4000.0f)));
        return nearest;
    };
    StartRun();
    int checked = 0;
    for (int second = 0; second < 10; ++second) {
        Step(60);
        const eng::Vector3 runner = con->humanHolder->GetPosition();
        if (runner.z <= 0.0f) continue;  // still on its way up to the road's start
        EXPECT_LT(offCurve(runner), 0.05f) << "after " << second + 1 << " s at z " << runner.z;
        ++checked;
    }
    EXPECT_GE(checked, 6);
    EXPECT_FALSE(log.Contains("Bezier path"));
}

TEST_F(RunningStateTest, BallTurnsTowardTheTargetUnlessBoosted) {
    Build();
    StartRun();
    Step(100);
    Running().targetSidePos = 2.0f;
    Step();
    // Turned right by the gap between the target and the runner, at most 30 degrees.
    EXPECT_NEAR(eng::QuaternionToEuler(Ball().transform()->GetLocalRotation()).y, 30.0f, 1e-3f);
    Step(120);  // the runner catches up: the turn dies away
    const float yaw = eng::QuaternionToEuler(Ball().transform()->GetLocalRotation()).y;
    EXPECT_LT(std::min(yaw, 360.0f - yaw), 0.05f);
    con->PowerTimeLeft = 0.5f;
    Running().targetSidePos = -2.0f;
    Step();
    EXPECT_EQ(Ball().transform()->GetLocalRotation(), eng::IdentityRotation());
}

// The height difference the lean reads is the ball's own height change: a jump raises it as
// high as the jump goes, the power-up effect tips while it changes and settles once it holds.
TEST_F(RunningStateTest, JumpLeansThePowerUpEffectByTheBallsHeightChange) {
    Build();
    StartRun();
    Step(100);
    eng::Transform* height = con->ballHeightControl.get();
    eng::Transform* effect = con->powerUpEffectTrans.get();
    const auto lean = [&] {
        const float d = effect->GetEulerAngles().x - con->transform()->GetEulerAngles().x;
        return std::fabs(std::remainder(d, 360.0f));
    };
    Ball().MakeBallJump(2.0f, 3.0f, 1.0f);
    float highest = 0.0f, widestGap = 0.0f, widestLean = 0.0f;
    for (int i = 0; i < 60; ++i) {
        // The jump steps after the frame's update, so the update reads the height before it.
        const float before = height->GetLocalPosition().y;
        Step();
        highest = std::max(highest, Running().curHeight);
        widestGap = std::max(widestGap, std::fabs(Running().curHeight - before));
        widestLean = std::max(widestLean, lean());
    }
    EXPECT_GT(highest, 2.5f);
    EXPECT_LT(widestGap, 1e-3f);
    EXPECT_GT(widestLean, 5.0f);
    Step(180);  // landed at 2 and held there
    EXPECT_NEAR(Running().curHeight, 2.0f, 1e-3f);
    EXPECT_LT(lean(), 0.05f);
}

// Up a slope the rig pitches with the road. The ball's upright nodes stand on the heading and tip
// back by the pitch whether or not anything is drawn (the ball's volume hangs under them); the
// runner's, and the power-up effect, do the same whenever the figure is drawn.
class UprightNodes : public PlayerFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(UprightNodes, FollowTheRigUpASlope) {
    const bool drawn = GetParam();
    engine.SetPresentationPaused(!drawn);
    Build();
    road->map = MapData{};
    road->map.roadList.emplace_back();
    for (int i = 0; i < 5; ++i)
        road->map.roadList[0].listPoint.push_back({0, 20.0f * static_cast<float>(i), 75.0f * i});
    StartRun();
    Step(240);
    const auto pitch = [](const eng::Transform* t) { return t->GetEulerAngles().x; };
    const auto gap = [](float a, float b) { return std::fabs(std::remainder(a - b, 360.0f)); };
    const float rigPitch = pitch(con->transform());
    ASSERT_GT(gap(rigPitch, 0.0f), 10.0f);
    EXPECT_LT(gap(pitch(con->ballHeightControlRoot.get()), 0.0f), 0.01f);
    EXPECT_LT(
        gap(con->ballHeightControlRoot->GetEulerAngles().y, con->transform()->GetEulerAngles().y),
        0.01f);
    EXPECT_LT(gap(pitch(con->ballHeightControlTop.get()), rigPitch), 0.01f);
    if (!drawn) return;
    EXPECT_LT(gap(pitch(con->humanHeightControlRoot.get()), 0.0f), 0.01f);
    EXPECT_LT(gap(pitch(con->humanHeightControlTop.get()), rigPitch), 0.01f);
    // Held on the slope, the effect leans no further than the rig does.
    EXPECT_LT(gap(pitch(con->powerUpEffectTrans.get()), rigPitch), 0.05f);
}

INSTANTIATE_TEST_SUITE_P(RunningState, UprightNodes, ::testing::Values(true, false),
                         [](const auto& p) { return p.param ? "Drawn" : "Headless"; });

// The runner follows the ball at the full steering rate, and the ball turns by the gap between
// the target and the runner (not the ball): with a target of 0.5 the two readings differ.
TEST_F(RunningStateTest, TurnIsMeasuredFromTheRunnerWhichFollowsAtTheSteeringRate) {
    Build();
    StartRun();
    Step(100);
    ASSERT_NEAR(BallLocalX(), 0.0f, 1e-4f);
    Running().targetSidePos = 0.5f;
    Step();
    const float f = eng::Time::DeltaTime() * 12.0f;
    const float ballX = 0.5f * f;
    const float runnerX = ballX * f;
    EXPECT_NEAR(BallLocalX(), ballX, 1e-5f);
    EXPECT_NEAR(Runner().transform()->GetLocalPosition().x, runnerX, 1e-5f);
    EXPECT_NEAR(eng::QuaternionToEuler(Ball().transform()->GetLocalRotation()).y,
                (0.5f - runnerX) * 30.0f, 1e-3f);
}

// Far enemy labels fade over 32 to 100 units while running (the level start used 25 to 75).
TEST_F(RunningStateTest, EnemyLabelsFadeBetweenThirtyTwoAndAHundredUnits) {
    std::vector<std::pair<Balls*, LabelRecorder*>> enemies;
    road = engine.CreateGameObject("Map")->AddComponent<MapDataRoad>();
    road->map = StraightRoad(600);
    for (const float z : {20.0f, 45.0f, 70.0f, 95.0f, 130.0f}) {
        eng::GameObject* o = engine.CreateGameObject("Enemy");
        o->transform()->SetPosition({0, 0, z});
        Balls* enemy = o->AddComponent<Balls>();
        auto* label = o->AddComponent<LabelRecorder>();
        enemy->ballDisplayUI = label;
        road->enemyBallList.emplace_back(enemy);
        enemies.push_back({enemy, label});
    }
    eng::GameObject* services = engine.CreateGameObject("Camera");
    camera = services->AddComponent<CameraRecorder>();
    hud = services->AddComponent<HudRecorder>();
    con = BuildPlayerRig(DefaultBallModels(), DefaultTrails(), DefaultCharacters()).con;
    Step(2);
    StartRun();
    Step(29);
    // The fade reads the distances before the frame's road move.
    const eng::Vector3 ball = Ball().transform()->GetPosition();
    Step();
    for (const auto& [enemy, label] : enemies) {
        const float d = eng::Distance(ball, enemy->transform()->GetPosition());
        SCOPED_TRACE(d);
        EXPECT_NEAR(label->alpha, 1.0f - std::clamp((d - 32.0f) / 68.0f, 0.0f, 1.0f), 1e-3f);
    }
}

// Back to true speed after the three-way path keeps the zoom rule it started with: from below
// 1 every step zooms by the slow-down rule, the last one at 1 included.
TEST_F(RunningStateTest, TrueSpeedKeepsTheZoomRuleItStartedWith) {
    Build(3000);
    StartRun();
    Step(100);
    eng::Time::SetTimeScale(1.0f);
    Ball().UpdateScore(1000);  // the slow half's ticks must not end the run
    for (const float side : {-1.5f, 1.5f}) {
        const std::string rule = side < 0 ? "slow" : "fast";
        SCOPED_TRACE(rule);
        Running().SetTripathState(true, 2);
        Running().targetSidePos = side;
        Step(120);
        Running().SetTripathState(false, 2);
        camera->zooms.clear();
        Step(80);
        ASSERT_FALSE(camera->zooms.empty());
        for (const auto& zoom : camera->zooms) EXPECT_EQ(zoom.rule, rule) << zoom.multiplier;
        EXPECT_FLOAT_EQ(camera->zooms.back().multiplier, 1.0f);
    }
}

// On the three-way path a score tick falls on the first frame after more than 0.35 s has
// gathered, and that frame adds no time: at 25 frames a second, one tick every ten frames.
TEST_F(RunningStateTest, ThreeWayTicksEveryTenthFrameAtTwentyFiveFramesASecond) {
    Record().playerScore = 1;
    Build(2000);
    StartRun();
    Step(100);
    eng::Time::SetTimeScale(1.0f);
    Ball().UpdateScore(499);
    Running().targetSidePos = 1.5f;
    Running().SetTripathState(true, 2);
    std::vector<int> tickFrames;
    int frame = 0;
    {
        const auto listening =
            PlayerBalls::playerGetScore.Listen([&](int) { tickFrames.push_back(frame); });
        for (frame = 1; frame <= 45; ++frame) Step(1, 0.04f);
    }
    EXPECT_EQ(tickFrames, (std::vector<int>{10, 20, 30, 40}));
}

// Dying on the three-way path leaves it without the return to true speed.
TEST_F(RunningStateTest, DeathOnTheThreeWayPathDoesNotReturnToTrueSpeed) {
    Build();
    StartRun();
    Step(100);
    Running().SetTripathState(true, 2);
    Running().targetSidePos = -1.5f;  // the slow half
    Step(60);
    Ball().UpdateScore(-Ball().Score());
    EXPECT_FALSE(Running().isTripath);
    EXPECT_TRUE(Running().IsEndGame());
    camera->zooms.clear();
    Step(80);
    EXPECT_TRUE(camera->zooms.empty()) << "no return to true speed after a death";
}

// Leaving the state during a slow-down clears it.
TEST_F(RunningStateTest, LeavingDuringASlowDownClearsIt) {
    Build();
    StartRun();
    Step(100);
    Running().SlowDown(0.62f);
    ASSERT_TRUE(Running().IsSlowDown());
    con->SwitchState(con->idleState.get());
    EXPECT_FALSE(Running().IsSlowDown());
    EXPECT_FALSE(Running().curSlowDownTween.IsActive());
}

TEST_F(RunningStateTest, RulesForHalvesAndZoom) {
    Build();
    struct Half {
        float x;
        int half;
    } halves[] = {{-0.01f, 1}, {0.0f, 2}, {0.4f, 2}};
    for (const Half& h : halves) {
        SCOPED_TRACE(h.x);
        Ball().transform()->SetLocalPosition({h.x, 0, 0});
        EXPECT_EQ(Running().CheckBallPos(*con), h.half);
    }
    Running().ZoomHandle(0.99f);
    Running().ZoomHandle(1.0f);
    ASSERT_EQ(camera->zooms.size(), 2u);
    EXPECT_EQ(camera->zooms[0].rule, "slow");
    EXPECT_EQ(camera->zooms[1].rule, "fast");
}

TEST_F(RunningStateTest, KnockBackRollsBackThenRecovers) {
    Build();
    StartRun();
    Step(150);
    eng::Time::SetTimeScale(1.0f);
    Step();
    const float z0 = con->transform()->GetPosition().z;
    Running().KnockBack();
    EXPECT_FLOAT_EQ(Running().RunMultiplier(), -1.4f);
    EXPECT_TRUE(Running().IsKnockingBack());
    Running().KnockBack();  // again at once: restarts, without a second zoom
    EXPECT_EQ(std::count(camera->calls.begin(), camera->calls.end(), "ZoomToRoot"), 1);
    float lowest = z0;
    int backwardFrames = 0;
    while (Running().IsKnockingBack() && backwardFrames < 200) {
        if (Running().RunMultiplier() < 0) ++backwardFrames;
        Step();
        lowest = std::min(lowest, con->transform()->GetPosition().z);
    }
    EXPECT_NEAR(backwardFrames / 60.0f, 0.52f + 0.22f * 0.1f / 1.1f, 2.0f / 60.0f);
    EXPECT_NEAR(z0 - lowest, 4.2f, 0.3f);
    EXPECT_FLOAT_EQ(Running().RunMultiplier(), 1.0f);
    EXPECT_FLOAT_EQ(Running().curHumanFollowTween.GetTimeScale(), 1.0f);
}

TEST_F(RunningStateTest, SpeedZoneRaisesTheMultiplierThenEasesBack) {
    Build();
    StartRun();
    Step(150);
    Running().Speedup(1.5f);
    EXPECT_TRUE(Ball().IsSpeedUpEffectOn());
    float reachedAt = -1;
    double t0 = eng::Time::TimeAsDouble();
    for (int i = 0; i < 200; ++i) {
        Step();
        const double t = eng::Time::TimeAsDouble() - t0;
        if (reachedAt < 0 && Running().RunMultiplier() >= 1.6f) reachedAt = static_cast<float>(t);
        EXPECT_LE(Running().RunMultiplier(), 1.6f + 2.19f / 60.0f);
    }
    EXPECT_NEAR(reachedAt, 0.6f / 2.19f, 0.03f);
    EXPECT_FLOAT_EQ(Running().RunMultiplier(), 1.0f);
    EXPECT_FALSE(Ball().IsSpeedUpEffectOn());
    EXPECT_FALSE(camera->zooms.empty());
}

TEST_F(RunningStateTest, SlowDownIsNeverRestartedWhileOneRuns) {
    Build();
    StartRun();
    Step(150);
    Running().SlowDown(0.62f);
    EXPECT_TRUE(Running().IsSlowDown());
    Step(15);
    const float m = Running().RunMultiplier();
    EXPECT_NEAR(m, 8.0f / 15.0f, 2.99f / 60.0f);
    Running().SlowDown(0.62f);
    EXPECT_EQ(log.Count("TRuE SLOW DOWN"), 1);
    Step(100);
    EXPECT_FALSE(Running().IsSlowDown());
    EXPECT_FLOAT_EQ(Running().RunMultiplier(), 1.0f);
    // A speed-up during a slow-down ends it.
    Running().SlowDown(0.62f);
    Running().Speedup(1.0f);
    EXPECT_FALSE(Running().IsSlowDown());
}

TEST_F(RunningStateTest, FullPowerBarStartsABoostThatEnds) {
    Build();
    StartRun();
    Step(150);
    for (int i = 0; i < 24; ++i) Running().IncreasePowerBar(4.0f);
    EXPECT_FALSE(log.Contains("POWER BOOST"));
    Running().IncreasePowerBar(4.0f);
    EXPECT_TRUE(log.Contains("POWER BOOST"));
    EXPECT_EQ(Running().CurPower(), 0.0f);
    EXPECT_FLOAT_EQ(hud->power.back(), 1.0f);
    EXPECT_FALSE(con->IsPowerUpOnOrb);
    EXPECT_EQ(Ball().CurEffect(), PlayerBallEffectBonus::Booster);
    EXPECT_FLOAT_EQ(con->PowerTimeLeft, 2.0f);  // boost level 1
    Running().Speedup(1.0f);                    // ignored while boosted
    EXPECT_FALSE(Running().curSpeedupTween.IsActive());
    Step(30);
    EXPECT_GT(Running().RunMultiplier(), 1.5f);
    Step(200);
    EXPECT_TRUE(con->IsPowerUpOnOrb);
    EXPECT_EQ(Ball().CurEffect(), PlayerBallEffectBonus::Normal);
    EXPECT_LT(con->PowerTimeLeft, 0.01f);
    EXPECT_FLOAT_EQ(Running().RunMultiplier(), 1.0f);
}

// How the speed modes meet, one request on top of each running mode: which modes are left
// running, and the run multiplier where the request sets it at once.
struct ModeCase {
    const char* name;
    const char* running;  // "", "speedup", "slowdown", "knockback", "boost"
    const char* request;  // "speedup", "slowdown", "knockback", "boost"
    bool speedup, slowdown, knockingBack, boost;
    float multiplier;  // NAN: not fixed by the request
};

class SpeedModes : public PlayerFixture, public ::testing::WithParamInterface<ModeCase> {
protected:
    void Apply(const std::string& what) {
        if (what == "speedup") Running().Speedup(1.5f);
        if (what == "slowdown") Running().SlowDown(0.62f);
        if (what == "knockback") Running().KnockBack();
        if (what == "boost") Running().IncreasePowerBar(1000.0f);
    }
};

TEST_P(SpeedModes, RequestOnARunningMode) {
    const ModeCase c = GetParam();
    Build();
    StartRun();
    Step(150);
    Apply(c.running);
    Step(5);
    Apply(c.request);
    EXPECT_EQ(Running().curSpeedupTween.IsActive(), c.speedup);
    EXPECT_EQ(Running().IsSlowDown(), c.slowdown);
    EXPECT_EQ(Running().IsKnockingBack(), c.knockingBack);
    EXPECT_EQ(con->PowerTimeLeft > 0.01f, c.boost);
    if (!std::isnan(c.multiplier)) {
        EXPECT_FLOAT_EQ(Running().RunMultiplier(), c.multiplier);
    }
    EXPECT_LE(std::count(camera->calls.begin(), camera->calls.end(), "ZoomToRoot"), 1);
}

constexpr float kFree = NAN;
INSTANTIATE_TEST_SUITE_P(
    Table, SpeedModes,
    ::testing::Values(
        ModeCase{"SpeedUpAgain", "speedup", "speedup", true, false, false, false, kFree},
        ModeCase{"SpeedUpEndsASlowDown", "slowdown", "speedup", true, false, false, false, kFree},
        ModeCase{"SlowDownEndsASpeedUp", "speedup", "slowdown", false, true, false, false, kFree},
        ModeCase{"SlowDownIgnoredDuringOne", "slowdown", "slowdown", false, true, false, false,
                 kFree},
        ModeCase{"SpeedUpIgnoredInAKnockBack", "knockback", "speedup", false, false, true, false,
                 kFree},
        ModeCase{"SlowDownIgnoredInAKnockBack", "knockback", "slowdown", false, false, true, false,
                 kFree},
        ModeCase{"KnockBackEndsASpeedUp", "speedup", "knockback", false, false, true, false, -1.4f},
        ModeCase{"KnockBackEndsASlowDown", "slowdown", "knockback", false, false, true, false,
                 -1.4f},
        ModeCase{"KnockBackRestarts", "knockback", "knockback", false, false, true, false, -1.4f},
        ModeCase{"SpeedUpIgnoredInABoost", "boost", "speedup", false, false, false, true, kFree},
        ModeCase{"SlowDownIgnoredInABoost", "boost", "slowdown", false, false, false, true, kFree},
        ModeCase{"BoostEndsASpeedUp", "speedup", "boost", false, false, false, true, kFree},
        ModeCase{"BoostEndsASlowDown", "slowdown", "boost", false, false, false, true, kFree},
        // The boost stops the knock-back routine; its flag is left set until a later one ends.
        ModeCase{"BoostStopsAKnockBack", "knockback", "boost", false, false, true, true, kFree}),
    [](const ::testing::TestParamInfo<ModeCase>& p) { return std::string(p.param.name); });

struct RampCase {
    int level;
    bool ramps;
};

class GlobalTimeScaleRamp : public PlayerFixture, public ::testing::WithParamInterface<RampCase> {};

TEST_P(GlobalTimeScaleRamp, RunsAboveTheRemoteThresholdOnly) {
    AdsManager* ads = engine.CreateGameObject("Ads")->AddComponent<AdsManager>();
    ads->SetEnabled(false);  // only its remote switches matter here
    ads->Is_Speed_Up_On_Road = true;
    ads->Speed_up_on_running_level_threshold = 3;
    Record().level = GetParam().level;
    Build(2000);
    StartRun();
    EXPECT_EQ(Running().IsSpeedup(), GetParam().ramps);
    Step(static_cast<int>(4.5f * 60));
    if (!GetParam().ramps) {
        EXPECT_FLOAT_EQ(eng::Time::TimeScale(), 0.85f);
        return;
    }
    // 0.072 per real second from 0.85: just short of 1.18 after 4.5 s, there by 4.7 s.
    EXPECT_NEAR(eng::Time::TimeScale(), 0.85f + 0.072f * 4.5f, 0.01f);
    Step(30);
    EXPECT_NEAR(eng::Time::TimeScale(), 1.18f, 0.0015f);
    Step(60);
    EXPECT_NEAR(eng::Time::TimeScale(), 1.18f, 0.0015f);
    // A knock-back brings it down at 0.38 per real second, never below 1: without that floor
    // the knock-back is long enough to take it to about 0.93.
    Running().KnockBack();
    Step(20);
    EXPECT_LT(eng::Time::TimeScale(), 1.18f - 0.38f * 15 / 60.0f);
    float lowest = eng::Time::TimeScale();
    while (Running().IsKnockingBack()) {
        Step();
        lowest = std::min(lowest, eng::Time::TimeScale());
    }
    EXPECT_GE(lowest, 1.0f - 0.38f / 60.0f);
    EXPECT_LT(lowest, 1.0f + 0.38f / 60.0f);
}

INSTANTIATE_TEST_SUITE_P(Levels, GlobalTimeScaleRamp,
                         ::testing::Values(RampCase{3, false}, RampCase{4, true}));

}  // namespace
}  // namespace player_test
