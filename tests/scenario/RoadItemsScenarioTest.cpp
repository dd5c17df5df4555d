// Runs along small roads written for the test, with real road items in the scene: the ball meets
// them through the trigger pass, frame by frame at 60 Hz.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "../track/RoadItemsFixture.h"
#include "platform/core/GameObject.h"
#include "platform/core/render/Camera.h"
#include "presentation/CameraCon.h"
#include "track/SubPath.h"

namespace player_test {
namespace {

using RoadItemsRun = RoadItemsFixture;

// The death is checked in the frame that ends the run: score zero, ball hidden and road tween
// stopped. Only the lose screen may come later.
TEST_F(RoadItemsRun, SmallBallTouchingALargeOneDiesAndTheLoseScreenFollowsTwoSecondsLater) {
    Record().playerScore = 3;
    Build();
    PlaceEnemy(EnemyAt(60, 50));
    StartRunAtFullSpeed();
    ASSERT_TRUE(RunUntil([&] { return Running().IsEndGame(); }));
    EXPECT_EQ(Ball().Score(), 0);
    EXPECT_FALSE(Ball().gameObject()->IsActiveSelf());
    EXPECT_FALSE(Running().curRunningTween.IsActive());
    const double diedAt = eng::Time::TimeAsDouble();
    ASSERT_TRUE(RunUntil([&] { return calls.Count("ui OpenUI Lose") > 0; }, 300));
    // Both moments are seen only at frame ends, so the measured gap can be off by about a frame;
    // the tolerance is one and a half.
    EXPECT_NEAR(eng::Time::TimeAsDouble() - diedAt, 2.0, 1.5 / 60.0);
    EXPECT_EQ(calls.Count("sound Crash"), 1);
}

TEST_F(RoadItemsRun, TwentyFiveBlueOrbsStartATwoSecondBoostThatSmashesAnObstacle) {
    Record().playerScore = 1;
    Build(400);
    // The orbs stand at 30 to 58.8, since 30 + 1.2 × 24 = 58.8. The obstacle at 80 is then 21.2
    // units past the last one, about 1.4 s at 15 units a second, which is inside the two-second
    // boost.
    for (int i = 0; i < 25; ++i)
        Place(ObjectAt(MapObjectType::Orb_blue, 30.0f + 1.2f * static_cast<float>(i)));
    eng::Ref<eng::GameObject> obstacle = Place(ObjectAt(MapObjectType::tru_can_static, 80));
    StartRunAtFullSpeed();
    ASSERT_TRUE(RunUntil([&] { return con->PowerTimeLeft > 0.01f; }));
    // One point to start with and one for each of the 25 orbs.
    EXPECT_EQ(Ball().Score(), 26);
    EXPECT_FLOAT_EQ(Running().CurPower(), 0.0f);
    const double boostAt = eng::Time::TimeAsDouble();
    ASSERT_TRUE(RunUntil([&] { return !obstacle->IsActiveSelf(); }, 120));
    // The score is unchanged and no knock-back starts, so the obstacle was smashed by the boost
    // and not simply hit.
    EXPECT_EQ(Ball().Score(), 26);
    EXPECT_FALSE(Running().IsKnockingBack());
    EXPECT_EQ(calls.Count("effect BreakObstacle"), 1);
    ASSERT_TRUE(RunUntil([&] { return !Running().curPowerTween.IsActive(); }, 240));
    EXPECT_NEAR(eng::Time::TimeAsDouble() - boostAt, 2.0, 2.0 / 60.0);
    EXPECT_LE(con->PowerTimeLeft, 0.01f);
    EXPECT_TRUE(con->IsPowerUpOnOrb);
}

// The second bumper stands four units after the first, so the ball meets it while still slowed. It
// must cost its point without lowering the speed again.
TEST_F(RoadItemsRun, BumperSlowsTheRunOnceAndASecondOneDoesNotSlowItAgain) {
    Record().playerScore = 10;
    Build();
    Place(ObjectAt(MapObjectType::Bumper, 40));
    Place(ObjectAt(MapObjectType::Bumper, 44));
    StartRunAtFullSpeed();
    ASSERT_TRUE(RunUntil([&] { return Running().IsSlowDown(); }));
    float lowest = 1.0f;
    ASSERT_TRUE(RunUntil(
        [&] {
            lowest = std::min(lowest, Running().RunMultiplier());
            return !Running().IsSlowDown();
        },
        120));
    // The floor is 8/15, about 0.533, and the tolerance just under three frames, about 0.05.
    // Slowing by the same factor twice would give about 0.28 and fail.
    EXPECT_NEAR(lowest, 8.0f / 15.0f, 2.99f / 60.0f);
    EXPECT_GE(lowest, 8.0f / 15.0f - 2.99f / 60.0f);
    EXPECT_GT(RigZ(), 44.5f);  // both bumpers are behind
    EXPECT_EQ(log.Count("SLOW DOWN"), 2);
    EXPECT_EQ(log.Count("TRuE SLOW DOWN"), 1);
    // Both bumpers took a point, 10 to 8, although only one of them slowed the run.
    EXPECT_EQ(Ball().Score(), 8);
    // Eases back to normal speed over 0.72 s.
    Step(40);
    // 40 frames are 0.67 s, just short of the easing's end; the ten that follow make 0.83 s, just
    // past it.
    EXPECT_LT(Running().RunMultiplier(), 1.0f);
    Step(10);
    EXPECT_FLOAT_EQ(Running().RunMultiplier(), 1.0f);
}

// The run multiplier is negative while the rig is thrown back, so the first wait ends where the
// backward part does and leaves the furthest point in lowest. The second wait covers the forward
// part, up to the end of the routine.
TEST_F(RoadItemsRun, ObstacleKnocksTheBallBackAboutFourUnitsThenForwardAboutOneAndAHalf) {
    Record().playerScore = 20;
    Build();
    Place(ObjectAt(MapObjectType::tru_can_static, 50));
    StartRunAtFullSpeed();
    ASSERT_TRUE(RunUntil([&] { return Running().IsKnockingBack(); }));
    const float hitZ = RigZ();
    float lowest = hitZ;
    ASSERT_TRUE(RunUntil(
        [&] {
            lowest = std::min(lowest, RigZ());
            return Running().RunMultiplier() >= 0.0f;
        },
        120));
    ASSERT_TRUE(RunUntil([&] { return !Running().IsKnockingBack(); }, 60));
    EXPECT_NEAR(hitZ - lowest, 4.2f, 0.3f);
    // The frame in which the routine ends already runs at normal speed.
    EXPECT_NEAR(RigZ() - lowest - 15.0f / 60.0f, 1.5f, 0.2f);
}

TEST_F(RoadItemsRun, SideRoadOnTheRightShiftsTheRigAndBackWithoutMovingTheBall) {
    Build();
    road->map = StraightRoad(300, 21);  // a point every 15 units
    SideRoadData side;
    side.entrance.position = {2.0f, 0, 40};
    side.colliderWidth = 2.0f;
    side.roadList.push_back({{{1.25f, 0, 48}, {1.25f, 0, 80}, {1.25f, 0, 112}, {1.25f, 0, 140}}});
    side.endRoadItem = 0;
    side.endRoadItemPoint = 10;  // z 150
    side.endPoint.position = {1.25f, 0, 140};
    SubPath* sub = RoadItemTemplates::CreateSideRoad(side);
    road->map.sideRoads.push_back(side);
    StartRunAtFullSpeed();
    Running().targetSidePos = 2.0f;  // steer in line with the entrance and hold
    float largestJump = 0.0f;
    float widestRig = 0.0f;
    bool sawSideSpeed = false;
    eng::Vector3 last = Ball().transform()->GetPosition();
    eng::Vector3 lastRunner = Runner().transform()->GetPosition();
    float largestRunnerJump = 0.0f;
    int frames = 0;
    // 300 units at 15 a second take 20 s, so the cap of 30 s only stops a run that never reaches
    // the bonus state. The check on the rig's final z would then fail.
    while (con->currentState() == con->runningState.get() && frames++ < 60 * 30) {
        Step();
        const eng::Vector3 now = Ball().transform()->GetPosition();
        // Only x is compared, since the ball moves forward in every normal frame. World positions
        // are used because a shift of the rig would carry the ball along unless its local position
        // made up for it.
        largestJump = std::max(largestJump, std::fabs(now.x - last.x));
        const eng::Vector3 runner = Runner().transform()->GetPosition();
        largestRunnerJump = std::max(largestRunnerJump, eng::Distance(runner, lastRunner));
        lastRunner = runner;

        widestRig = std::max(widestRig, con->transform()->GetPosition().x);
        if (Running().GetRunningSpeed() == 20.0f) {
            sawSideSpeed = true;
            // The narrower side limit is checked in each frame at side-road speed. The flag above
            // proves that such frames occurred, as otherwise this check would pass by never
            // running.
            EXPECT_FLOAT_EQ(Running().maxSideMove, 1.2f);
        }
        last = now;
    }
    EXPECT_TRUE(sub->isTrigger);
    EXPECT_TRUE(sawSideSpeed);
    EXPECT_NEAR(widestRig, 1.25f, 0.02f);
    // Only the steering moves the ball sideways: a frame's lerp, never the rig's 1.25.
    EXPECT_LT(largestJump, 0.45f);
    // The runner keeps to its own pace: at most a frame of the side road's 20 units a second.
    EXPECT_LT(largestRunnerJump, 20.0f / 60.0f + 0.1f);
    EXPECT_EQ(Running().GetRunningSpeed(), 15.0f);
    EXPECT_NEAR(con->transform()->GetPosition().x, 0.0f, 1e-3f);
    EXPECT_NEAR(RigZ(), 300.0f, 1e-2f);
}

// A side road on the left takes the rig onto it and back without any sideways shift.
TEST_F(RoadItemsRun, SideRoadOnTheLeftIsTakenWithoutShiftingTheRig) {
    Build();
    road->map = StraightRoad(300, 21);
    SideRoadData side;
    side.entrance.position = {-2.0f, 0, 40};
    side.colliderWidth = 2.0f;
    side.roadList.push_back(
        {{{-1.25f, 0, 48}, {-1.25f, 0, 80}, {-1.25f, 0, 112}, {-1.25f, 0, 140}}});
    side.endRoadItem = 0;
    side.endRoadItemPoint = 10;
    side.endPoint.position = {-1.25f, 0, 140};
    SubPath* sub = RoadItemTemplates::CreateSideRoad(side);
    StartRunAtFullSpeed();
    Running().targetSidePos = -2.0f;
    bool sawSideSpeed = false;
    float leftmostRig = 0.0f, rightmostRig = 0.0f;
    int frames = 0;
    while (con->currentState() == con->runningState.get() && frames++ < 60 * 30) {
        Step();
        // Latched, because the speed is back at 15 by the time the loop ends.
        sawSideSpeed = sawSideSpeed || Running().GetRunningSpeed() == 20.0f;
        // Only the stretch covered by the side road's own points counts; before and after it the
        // rig is on or near the main road at x 0.
        if (RigZ() > 48.0f && RigZ() < 140.0f) {
            leftmostRig = std::min(leftmostRig, con->transform()->GetPosition().x);
            rightmostRig = std::max(rightmostRig, con->transform()->GetPosition().x);
        }
    }
    EXPECT_TRUE(sub->isTrigger);
    EXPECT_TRUE(sawSideSpeed);
    // On the side road the rig follows its points at -1.25, shifted by nothing.
    EXPECT_NEAR(leftmostRig, -1.25f, 0.15f);  // a shift would add 1.25
    // The maximum starts at zero, so this says that the rig never went right of the centre line
    // within the stretch.
    EXPECT_LT(rightmostRig, 0.01f);
    EXPECT_NEAR(con->transform()->GetPosition().x, 0.0f, 1e-3f) << "back on the main road";
    EXPECT_EQ(Running().GetRunningSpeed(), 15.0f);
    EXPECT_NEAR(RigZ(), 300.0f, 1e-2f);
}

TEST_F(RoadItemsRun, CameraDoesNotJumpWhenTheRigChangesRoad) {
    Build();
    road->map = StraightRoad(300, 21);
    engine.Destroy(camera);  // the real camera controller follows the rig instead
    CameraCon::CreateInScene(con->gameObject());
    SideRoadData side;
    side.entrance.position = {2.0f, 0, 40};
    side.colliderWidth = 2.0f;
    side.roadList.push_back({{{1.25f, 0, 48}, {1.25f, 0, 80}, {1.25f, 0, 112}, {1.25f, 0, 140}}});
    side.endRoadItemPoint = 10;
    side.endPoint.position = {1.25f, 0, 140};
    RoadItemTemplates::CreateSideRoad(side);
    StartRunAtFullSpeed();
    Running().targetSidePos = 2.0f;
    eng::Transform* cam = eng::Camera::Main()->transform();
    ASSERT_TRUE(RunTo(30));  // following by now
    float largestJump = 0.0f;
    float lastX = cam->GetPosition().x;
    bool shifted = false;
    // Running on to 160 takes in both changes of road: the entrance at 40 and the return to the
    // main road's point at 150.
    while (RigZ() < 160.0f && con->currentState() == con->runningState.get()) {
        Step();
        largestJump = std::max(largestJump, std::fabs(cam->GetPosition().x - lastX));
        lastX = cam->GetPosition().x;
        shifted = shifted || con->transform()->GetPosition().x > 1.2f;
    }
    // Without this the smoothness check would prove nothing, as a rig that missed the side road
    // gives the camera no shift to follow.
    EXPECT_TRUE(shifted);
    // The follow drifts smoothly; a jump would be the rig's 1.25.
    EXPECT_LT(largestJump, 0.3f);
}

TEST_F(RoadItemsRun, ThreeWayTicksPayTheTrueHalfAndChargeTheOther) {
    Record().playerScore = 1;
    Build(400);
    Ball().plusInitScore = 100;
    Place(ObjectAt(MapObjectType::tripath_start, 40, 0, TripathStartSettings{2}));
    Place(ObjectAt(MapObjectType::tripath_end, 200));
    StartRunAtFullSpeed();
    // A high score keeps the ball alive through the charges on the wrong half. It is set before
    // the listener is added, whose first difference is therefore taken from 1000.
    Ball().SetScore(1000);
    std::vector<int> changes;
    const auto listening =
        PlayerBalls::playerGetScore.Listen([&changes, last = 1000](int s) mutable {
            changes.push_back(s - last);
            last = s;
        });
    Running().targetSidePos = 1.5f;  // the right half, the true one
    ASSERT_TRUE(RunUntil([&] { return Running().isTripath; }));
    // 150 frames, or 2.5 s, on each half give the multiplier time to settle and several ticks time
    // to arrive.
    Step(150);
    EXPECT_GT(Running().RunMultiplier(), 1.7f);
    Running().targetSidePos = -1.5f;
    Step(150);
    EXPECT_LT(Running().RunMultiplier(), 0.75f);
    Running().targetSidePos = 1.5f;
    const size_t ticks = changes.size();
    ASSERT_GE(ticks, 6u);
    // The two counts must add up to all the changes, so a tick of any other size fails. The first
    // and last entries then show that the sign follows the half the ball is on.
    EXPECT_EQ(std::count(changes.begin(), changes.end(), 101) +
                  std::count(changes.begin(), changes.end(), -101),
              static_cast<long>(ticks));
    EXPECT_EQ(changes.front(), 101);
    EXPECT_EQ(changes.back(), -101);
    ASSERT_TRUE(RunUntil([&] { return !Running().isTripath; }));
    EXPECT_FALSE(Running().IsEndGame());
    // 70 frames are 1.17 s, just past the end of the easing.
    Step(70);  // back to normal speed over 1.12 s
    EXPECT_FLOAT_EQ(Running().RunMultiplier(), 1.0f);
}

}  // namespace
}  // namespace player_test
