// Road items in a scene with the player's rig: score gates, obstacles, bumpers, glass, enemy
// gates, jump pads, speed zones, side-road entrances, trial spots and the path holder.

#include <gtest/gtest.h>

#include "RoadItemsFixture.h"
#include "frame/GameManager.h"
#include "platform/core/GameObject.h"
#include "track/Bumper.h"
#include "track/DamageObstacle.h"
#include "track/Gate.h"
#include "track/JumpPad.h"
#include "track/MovingTurd.h"
#include "track/PathHolder.h"
#include "track/PlusMinusMultipleDivide.h"
#include "track/SpeedUpZone.h"
#include "track/SubPath.h"
#include "track/TripathStart.h"

namespace player_test {
namespace {

using RoadItems = RoadItemsFixture;

// One sum to check: operand is the number on the gate, score is what the ball has before it, and
// expected is the result once it is held within 0 to 2147483647.
struct OperationCase {
    ScoreHandleType type;
    int operand;
    int score;
    int expected;
};

TEST(ScoreGateOperation, EachOperationGivesItsScore) {
    // Division does not round down: 10 by 3 gives 4, not 3, while 12 by 3 is exactly 4. Dividing
    // by 0 leaves the score at 9, but multiplying by 0 takes it to 0. Minus 7 on 5 ends at 0
    // instead of -2, and a million times a million stops at the largest int.
    const OperationCase cases[] = {
        {ScoreHandleType::Plus, 15, 5, 20},
        {ScoreHandleType::Minus, 7, 5, 0},
        {ScoreHandleType::Multiple, 2, 6, 12},
        {ScoreHandleType::Divide, 3, 10, 4},
        {ScoreHandleType::Divide, 3, 12, 4},
        {ScoreHandleType::Divide, 2, 7, 4},
        {ScoreHandleType::Divide, 0, 9, 9},
        {ScoreHandleType::Multiple, 0, 9, 0},
        {ScoreHandleType::Multiple, 1000000, 1000000, 2147483647},
    };
    for (const OperationCase& c : cases) {
        SCOPED_TRACE(std::string(EnumName(c.type)) + " " + std::to_string(c.operand) + " on " +
                     std::to_string(c.score));
        // DeltaOf gives the change, not the new score, so the old score is added back: 6 times 2
        // is a delta of 6 and a sum of 12. The sum is made in 64 bits because a delta near the int
        // limit plus the score would overflow an int before the limits are applied.
        const long long after = static_cast<long long>(c.score) +
                                PlusMinusMultipleDivide::DeltaOf(c.type, c.operand, c.score);
        EXPECT_EQ(std::min<long long>(std::max<long long>(after, 0), 2147483647), c.expected);
    }
    EXPECT_EQ(PlusMinusMultipleDivide::GetIt(ScoreHandleType::Multiple), "x");
    EXPECT_EQ(PlusMinusMultipleDivide::GetIt(ScoreHandleType::Divide), "\xC3\xB7");
}

TEST_F(RoadItems, GatePlusGrowsWithTheStartScoreAndTheMiddleTakesTheRightHalf) {
    Record().playerScore = 5;
    Build();
    eng::GameObject* o = Place(GateAt(40, ScoreHandleType::Multiple, 2, ScoreHandleType::Plus, 10));
    auto* gate = o->GetComponent<PlusMinusMultipleDivide>();
    StartRunAtFullSpeed();
    // The plus half shows its own 10 raised by the start score of 5. The multiplying half keeps
    // its operand as it was set.
    EXPECT_EQ(gate->rightText->text, "+15");
    EXPECT_EQ(gate->leftText->text, "x2");
    ASSERT_EQ(Ball().Score(), 5);
    ASSERT_TRUE(RunTo(42));
    // The ball rolls down the middle, x = 0, and gets 5 + 15 = 20. Had it taken the left half, 5
    // times 2 would have left 10.
    EXPECT_EQ(Ball().Score(), 20);
    EXPECT_FALSE(gate->rightGlass->IsActiveSelf());
    EXPECT_TRUE(gate->leftGlass->IsActiveSelf());
    EXPECT_EQ(calls.Count("effect GlassGreen"), 1);
    // Passed once: touching it again changes nothing.
    gate->OnTriggerEnter(BallVolume());
    EXPECT_EQ(Ball().Score(), 20);
}

TEST_F(RoadItems, DivideGateKeepsTheRemainder) {
    Record().playerScore = 10;
    Build();
    // Both halves divide by 3, so the result does not depend on which one the ball takes: 10
    // becomes 4.
    Place(GateAt(40, ScoreHandleType::Divide, 3, ScoreHandleType::Divide, 3));
    StartRunAtFullSpeed();
    ASSERT_TRUE(RunTo(42));
    EXPECT_EQ(Ball().Score(), 4);
    EXPECT_EQ(calls.Count("effect GlassRed"), 1);
}

TEST_F(RoadItems, GateFadesInByTheBallsDistance) {
    Build();
    auto* gate = Place(GateAt(60, ScoreHandleType::Plus, 1, ScoreHandleType::Minus, 1))
                     ->GetComponent<PlusMinusMultipleDivide>();
    Step(2);
    // The ball waits at the origin: 60 units away, the straight curve gives 1 - 35/75.
    EXPECT_NEAR(gate->alpha, 1.0f - 35.0f / 75.0f, 1e-4f);
    // The glass scales its own default alpha by the fade, so it stays as translucent as designed
    // when fully faded in. The text has no such factor and takes the fade, here about 0.533,
    // directly.
    EXPECT_NEAR(gate->leftRenderer->color.a, gate->alpha * gate->defaultAlpha, 1e-5f);
    EXPECT_NEAR(gate->rightText->color.a, gate->alpha, 1e-5f);
    // The right half is a Minus, so it must wear the bad colour.
    EXPECT_EQ(gate->rightRenderer->color.r, gate->badColor.r);
}

TEST_F(RoadItems, ObstacleHurtsOnEveryContactAndKnocksBack) {
    Record().playerScore = 10;
    Build();
    Place(ObjectAt(MapObjectType::tru_can_static, 40));
    StartRunAtFullSpeed();
    // Stopping in the very frame the score drops means that the checks below see one contact only:
    // 3 points lost, one effect and one sound.
    ASSERT_TRUE(RunUntil([&] { return Ball().Score() < 10; }));
    EXPECT_EQ(Ball().Score(), 7);
    EXPECT_TRUE(Running().IsKnockingBack());
    EXPECT_EQ(calls.Count("effect DeathExplode"), 1);
    EXPECT_EQ(calls.Count("sound ObstacleBump"), 1);
    // Rolling on after the knock-back, the ball runs into it again.
    ASSERT_TRUE(RunUntil([&] { return Ball().Score() < 7; }, 120));
    // The same obstacle takes another 3 points, 7 down to 4, so it must stay armed after a hit,
    // unlike bumpers and score gates. The wait above allows 120 frames, or two seconds at 60 Hz.
    EXPECT_EQ(Ball().Score(), 4);
}

TEST_F(RoadItems, OneShotObstacleEndsTheRunWithoutDamage) {
    Record().playerScore = 10;
    Build();
    auto* gm = engine.CreateGameObject("Game Manager")->AddComponent<GameManager>();
    gm->SetEnabled(false);  // only its switch is wanted here
    gm->IsObstacleOneShot = true;
    auto* obstacle = Place(ObjectAt(MapObjectType::Dinh, 40))->GetComponent<DamageObstacle>();
    StartRunAtFullSpeed();
    // The handler is called directly, so the rig need not reach the obstacle. With the switch on,
    // the run ends in place of the usual hit: the score stays at 10 and there is no knock-back,
    // though the bump sound still plays.
    obstacle->OnTriggerEnter(BallVolume());
    EXPECT_EQ(Ball().Score(), 10);
    EXPECT_TRUE(Running().IsEndGame());
    EXPECT_FALSE(Running().IsKnockingBack());
    EXPECT_TRUE(log.Contains("AA  BAll Runnog Death"));
    EXPECT_EQ(calls.Count("effect DeathExplode"), 2);  // the death's own and the obstacle's
    EXPECT_EQ(calls.Count("sound ObstacleBump"), 1);
}

TEST_F(RoadItems, PowerAtExactlyTheLimitHurtsOnObstaclesButSmashesBumpers) {
    Record().playerScore = 10;
    Build();
    auto* obstacle = Place(ObjectAt(MapObjectType::go_1, 80))->GetComponent<DamageObstacle>();
    eng::GameObject* bumperObject = Place(ObjectAt(MapObjectType::Bumper, 90));
    StartRunAtFullSpeed();
    // The two items treat the limit differently: at exactly 0.01 the obstacle still costs 3
    // points, while the bumper breaks and costs nothing. No Step comes between this line and the
    // two contacts, so no frame update can move the value off the limit.
    con->PowerTimeLeft = 0.01f;
    obstacle->OnTriggerEnter(BallVolume());
    EXPECT_EQ(Ball().Score(), 7);
    bumperObject->GetComponent<Bumper>()->OnTriggerEnter(BallVolume());
    EXPECT_EQ(Ball().Score(), 7);
    EXPECT_FALSE(bumperObject->IsActiveSelf());
    EXPECT_EQ(calls.Count("effect BreakBumper"), 1);
}

TEST_F(RoadItems, BumperHurtsOnceAndReleasesOnce) {
    Record().playerScore = 10;
    Build();
    auto* bumper = Place(ObjectAt(MapObjectType::Bumper, 80))->GetComponent<Bumper>();
    StartRunAtFullSpeed();
    // The resting height is read before the first contact, as the bump changes it and the first
    // exit has to bring back this same value.
    const float restY = Ball().transform()->GetLocalPosition().y;
    bumper->OnTriggerEnter(BallVolume());
    EXPECT_EQ(Ball().Score(), 9);
    EXPECT_TRUE(Ball().IsBumped());
    EXPECT_TRUE(Running().IsSlowDown());
    // A second enter without an exit must be ignored: the score stays at 9 after the single point
    // lost, and the slow-down is not started again.
    bumper->OnTriggerEnter(BallVolume());
    EXPECT_EQ(Ball().Score(), 9);
    EXPECT_EQ(log.Count("SLOW DOWN"), 1);
    bumper->OnTriggerExit(BallVolume());
    EXPECT_FLOAT_EQ(Ball().transform()->GetLocalPosition().y, restY);
    // The ball is bumped by hand here so that a second exit has something to undo. If the bumper
    // released twice, it would lower a ball that something else had raised.
    Ball().MakeBallBump(true);
    bumper->OnTriggerExit(BallVolume());  // only the first exit lowers the ball
    EXPECT_TRUE(Ball().IsBumped());
}

TEST_F(RoadItems, GlassShattersWhenTheBallPasses) {
    Build();
    // The Ref turns false once the glass is destroyed, which is what the wait below looks for. A
    // raw pointer could not show that and would be left dangling.
    eng::Ref<eng::GameObject> glass = Place(ObjectAt(MapObjectType::khung_kinh, 30));
    StartRunAtFullSpeed();
    ASSERT_TRUE(RunUntil([&] { return !glass; }));
    EXPECT_EQ(calls.Count("sound GlassBreak"), 1);
    EXPECT_EQ(calls.Count("effect GlassBreak"), 1);
}

TEST_F(RoadItems, EnemyGateShrinksCaughtBallsAwayAndKeepsWorking) {
    Build();
    MapItemData gateItem;
    gateItem.kind = MapItemKind::EnemyGate;
    gateItem.position = {0, 0, 12};
    Place(gateItem);
    // Two balls rolling towards the gate from beyond it; the player's rig stands still.
    EnemyBallData first = EnemyAt(16, 3);
    first.runSpeed = 8.0f;
    EnemyBallData second = EnemyAt(20, 3);
    second.runSpeed = 8.0f;
    // The path has to start at this ball's own place, z = 20, and still cross the gate at 12. With
    // 8 units to go against 4 for the first ball at the same speed, it arrives later and finds a
    // gate that has already caught one.
    second.cubeizerPointList[0] = {{0, 0, 16}, {0, 0, 12}, {0, 0, 8}};
    eng::Ref<EnemyBalls> a = PlaceEnemy(first);
    eng::Ref<EnemyBalls> b = PlaceEnemy(second);
    Step();
    // The rig stands still and would not reach the balls, so its enemy trigger is handed to them
    // directly to set them rolling.
    a->OnTriggerEnter(*con->triggerEnemy.object()->GetComponent<eng::SphereCollider>());
    b->OnTriggerEnter(*con->triggerEnemy.object()->GetComponent<eng::SphereCollider>());
    ASSERT_TRUE(RunUntil([&] { return !a->curPath.IsActive(); }, 120));
    const float caughtZ = a->transform()->GetPosition().z;
    // The first ball's path ends at z = 10. Stopping beyond 11 shows that the gate ended the path,
    // not that the ball ran out of curve.
    EXPECT_GT(caughtZ, 11.0f);
    Step(15);
    EXPECT_NEAR(a->transform()->GetPosition().z, caughtZ, 1e-4f);
    // After 15 frames, a quarter of a second, the model should be near half of 1.3, that is 0.65
    // give or take 0.1, while the ball stays where it was caught.
    EXPECT_NEAR(a->modelPivot->GetLocalScale().x, 0.5f * 1.3f, 0.1f);
    ASSERT_TRUE(RunUntil([&] { return !a; }, 30));
    // The second ball must vanish as well, so catching one ball may not use the gate up.
    ASSERT_TRUE(RunUntil([&] { return !b; }, 120));
}

TEST_F(RoadItems, PadsAndZonesFireOnce) {
    Build();
    auto* pad = Place(ObjectAt(MapObjectType::jump, 60, 0, JumpPadSettings{2.0f, 4.2f, 1.2f}))
                    ->GetComponent<JumpPad>();
    auto* zone = Place(ObjectAt(MapObjectType::speed, 70, 0, SpeedUpZoneSettings{1.5f}))
                     ->GetComponent<SpeedUpZone>();
    StartRunAtFullSpeed();
    pad->OnTriggerEnter(BallVolume());
    pad->OnTriggerEnter(BallVolume());
    EXPECT_EQ(calls.Count("sound Jump"), 1);
    Step(90);
    // The first jump setting, 2.0, is the height the ball has reached after 90 frames, or a second
    // and a half.
    EXPECT_NEAR(con->ballHeightControl->GetLocalPosition().y, 2.0f, 1e-3f);
    zone->OnTriggerEnter(BallVolume());
    zone->OnTriggerEnter(BallVolume());
    EXPECT_EQ(log.Count("SPEED UP"), 1);
    EXPECT_EQ(calls.Count("sound SpeedBoost"), 1);
    Step(30);
    EXPECT_GT(Running().RunMultiplier(), 1.5f);
}

TEST_F(RoadItems, JumpPadLabelIsClearFarAway) {
    Build();
    auto* pad = Place(ObjectAt(MapObjectType::jump, 120))->GetComponent<JumpPad>();
    // The run is not started, so the ball is still waiting far from the pad at z = 120. The pad
    // was placed without jump settings, which leaves its height at 0.
    Step(2);
    EXPECT_FLOAT_EQ(pad->text->color.a, 0.0f);
    EXPECT_FLOAT_EQ(pad->destHeight, 0.0f);
}

TEST_F(RoadItems, TrialSpotTakesItselfOut) {
    Build();
    MapItemData trial;
    trial.kind = MapItemKind::TrialCharacter;
    trial.position = {0, 0, 30};
    eng::Ref<eng::GameObject> spot = Place(trial);
    ASSERT_TRUE(spot);
    Step();
    // One frame is enough for the spot to remove itself. The check before the Step shows that it
    // did exist, so an empty Ref here means destroyed, not never made.
    EXPECT_FALSE(spot);
}

TEST_F(RoadItems, TemplateCopiesGetTheirBehaviourAndSettings) {
    Build();
    // Makes a bare object with just a box collider, and a tag if one is given, so whatever else is
    // found on it below was added by AddItemBehaviour.
    auto root = [this](const char* tag) {
        eng::GameObject* o = engine.CreateGameObject("Copy");
        if (*tag) o->SetTag(tag);
        o->AddComponent<eng::BoxCollider>();
        return o;
    };
    eng::GameObject* start = root("Tripath Start");
    RoadItemTemplates::AddItemBehaviour(*start, MapObjectType::tripath_start,
                                        TripathStartSettings{2});
    ASSERT_NE(start->GetComponent<TripathStart>(), nullptr);
    EXPECT_EQ(start->GetComponent<TripathStart>()->truePath, 2);
    eng::GameObject* spin = root("");
    RoadItemTemplates::AddItemBehaviour(*spin, MapObjectType::Tru_zoay, ObstacleSettings{0.4f});
    ASSERT_NE(spin->GetComponent<MovingTurd>(), nullptr);
    EXPECT_FLOAT_EQ(spin->GetComponent<MovingTurd>()->offset, 0.4f);
    eng::GameObject* row = root("");
    RoadItemTemplates::AddItemBehaviour(*row, MapObjectType::xanh_do_vang, {});
    // The count is asserted first because the GetChild calls below need all three children. Their
    // order matters: blue, red, yellow, with the first one on the negative x side.
    ASSERT_EQ(row->transform()->ChildCount(), 3);
    EXPECT_EQ(row->transform()->GetChild(0)->gameObject()->GetTag(), "Orb blue");
    EXPECT_EQ(row->transform()->GetChild(1)->gameObject()->GetTag(), "Orb red");
    EXPECT_EQ(row->transform()->GetChild(2)->gameObject()->GetTag(), "Orb yellow");
    EXPECT_LT(row->transform()->GetChild(0)->GetLocalPosition().x, 0.0f);
    Step();
    // The offset reaches the animator only by way of the component, so this is checked after a
    // frame has run.
    EXPECT_FLOAT_EQ(spin->GetComponent<eng::Animator>()->GetFloat("cycle"), 0.4f);
}

struct EntranceCase {
    const char* what;
    eng::Vector3 entrance;  // relative to the ball
    bool entersRoad;
};

class SideRoadEntrance : public RoadItemsFixture,
                         public ::testing::WithParamInterface<EntranceCase> {};

// The ball gets in if the entrance is still ahead of it and no more than 1.2 to the side. The
// speed tells the outcome: 20 on the side road, 15 when it is turned away.
TEST_P(SideRoadEntrance, LetsInOnlyFromBehindAndWithinItsWidthAndDecidesOnce) {
    const EntranceCase c = GetParam();
    Build();
    StartRunAtFullSpeed();
    SideRoadData side;
    side.entrance.position = Ball().transform()->GetPosition() + c.entrance;
    // Width 1.7: the ball is let in within 0.85 + 0.35 of the middle.
    side.colliderWidth = 1.7f;
    side.roadList.push_back({{{c.entrance.x, 0, RigZ() + 5}, {c.entrance.x, 0, RigZ() + 25}}});
    side.endRoadItem = 0;
    side.endRoadItemPoint = 3;
    SubPath* sub = RoadItemTemplates::CreateSideRoad(side);
    sub->OnTriggerEnter(BallVolume());
    EXPECT_EQ(Running().GetRunningSpeed(), c.entersRoad ? 20.0f : 15.0f);
    // Exactly one decision may be logged, whichever way it went.
    EXPECT_EQ(log.Count("AAA  True") + log.Count("AAA  False"), 1);
    // A second, straight touch is ignored.
    sub->entrance->transform()->SetPosition(Ball().transform()->GetPosition() +
                                            eng::Vector3{0, 0, 0.5f});
    // The speed is put back to 15 so that a second entry would show up as 20. For the cases turned
    // away at first, the entrance now lies straight ahead, so only the remembered decision keeps
    // the ball out.
    Running().moveForwardSpeed = 15.0f;
    sub->OnTriggerEnter(BallVolume());
    EXPECT_EQ(Running().GetRunningSpeed(), 15.0f);
}

// The offsets 1.1 and 1.3 lie on either side of the 1.2 limit, and the last case differs from the
// first only in the sign of z.
INSTANTIATE_TEST_SUITE_P(Cases, SideRoadEntrance,
                         ::testing::Values(EntranceCase{"straight in", {0, 0, 0.5f}, true},
                                           EntranceCase{"near the edge", {1.1f, 0, 0.5f}, true},
                                           EntranceCase{"beside", {1.3f, 0, 0.5f}, false},
                                           EntranceCase{"past the line", {0, 0, -0.5f}, false}));

TEST(PathHolderTest, LoadPutsBackTheSavedPointsWithAnAnglePerAnchor) {
    eng::ScopedLogCapture log;
    eng::Engine engine;
    eng::GameObject* o = engine.CreateGameObject("Path");
    auto* tool = o->AddComponent<BezierPathTool>();
    auto* holder = o->AddComponent<PathHolder>();
    holder->pathCreator = tool;
    tool->points.assign(7, eng::Vector3{1, 2, 3});
    holder->Save();
    // The tool's points are replaced after the first Save, so getting 7 points back shows that the
    // holder kept its own copy under index 0.
    tool->points.assign(4, eng::Vector3{0, 0, 0});
    holder->Save();
    holder->index = 0;
    holder->Load();
    EXPECT_EQ(tool->points.size(), 7u);
    // Seven points make two cubic curves that share an anchor, with anchors at 0, 3 and 6, hence
    // three angles, all zero.
    EXPECT_EQ(tool->perAnchorNormalsAngle, std::vector<float>(3, 0.0f));
    // Only indexes 0 and 1 have been saved. Loading index 5 logs a message and leaves the tool's 7
    // points as they were.
    holder->index = 5;
    holder->Load();
    EXPECT_EQ(tool->points.size(), 7u);
    EXPECT_TRUE(log.Contains("No saved path at index 5 (2 saved)"));
}

}  // namespace
}  // namespace player_test
