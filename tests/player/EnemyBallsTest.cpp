// Enemy balls (colour, swell, start, removal) and what the player ball does on contact with
// enemy balls, orbs and the three-way triggers.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "../track/RoadItemsFixture.h"
#include "frame/AssetHolder.h"
#include "frame/Tags.h"
#include "game/GameScene.h"
#include "platform/core/GameObject.h"

namespace player_test {
namespace {

using EnemyBallsTest = RoadItemsFixture;

// Finds the collider to hand to the ball's OnTriggerEnter. An item with children is taken to carry
// it on its first child, an item without children on itself. The result is dereferenced unchecked,
// so a collider must sit in that place.
eng::Collider& VolumeOf(eng::GameObject* item) {
    eng::Transform* t = item->transform();
    eng::Collider* c = t->ChildCount() > 0
                           ? t->GetChild(0)->gameObject()->GetComponent<eng::Collider>()
                           : item->GetComponent<eng::Collider>();
    return *c;
}

// One row sets an enemy's score against a player who starts at 5. The two start fields are read
// after one step, the last one right after the player has grown to 9.
struct SwellCase {
    int enemyScore;
    bool greenAtStart;
    bool swellsAtStart;
    bool swellsAtFirstBeatableChange;  // the player grows from 5 to 9
};

class EnemySwell : public RoadItemsFixture, public ::testing::WithParamInterface<SwellCase> {};

// Follows one enemy through two score changes, 5 to 9 and 9 to 10, and looks at the swell tween
// straight after each, before another step can end it.
TEST_P(EnemySwell, SwellsWhenTheBeatableStateFlips) {
    const SwellCase c = GetParam();
    Record().playerScore = 5;
    Build();
    EnemyBalls* enemy = PlaceEnemy(EnemyAt(60, c.enemyScore));
    Step();
    EXPECT_EQ(enemy->IsBeatableLook(), c.greenAtStart);
    EXPECT_EQ(enemy->material, c.greenAtStart ? "Enemy Green" : "Enemy Red");
    EXPECT_EQ(enemy->curBounceTween.IsActive(), c.swellsAtStart);
    // Lets the first swell run out. Otherwise a tween still active from the start could pass for a
    // new one after the score change.
    Step(30);
    Ball().UpdateScore(4);
    EXPECT_TRUE(enemy->IsBeatableLook());
    EXPECT_EQ(enemy->curBounceTween.IsActive(), c.swellsAtFirstBeatableChange);
    Step(30);
    // The swell ends at the ball's rest size.
    EXPECT_NEAR(enemy->modelPivot->GetLocalScale().x, enemy->CalculateSize(c.enemyScore), 1e-4f);
    // From 9 to 10 nothing changes for scores 3, 5 and 8, which the player had already passed, so
    // no row may swell again.
    Ball().UpdateScore(1);
    EXPECT_FALSE(enemy->curBounceTween.IsActive());
}

// The row with 5 is the odd one: an equal score looks green and swells at the start, yet swells
// once more when the player goes past it. Score 3 was already below the player and stays still,
// while 8 turns from red to green.
INSTANTIATE_TEST_SUITE_P(Scores, EnemySwell,
                         ::testing::Values(SwellCase{3, true, true, false},
                                           SwellCase{5, true, true, true},
                                           SwellCase{8, false, false, true}));

// With the shipped swell curve, the swell rises to 1.24 times the rest size and eases back to
// it: no frame jumps by more than a small part of the swell.
TEST_F(EnemyBallsTest, ShippedSwellIsAPulseThatComesBackSmoothly) {
    // Loaded before Build so that the scene starts with the shipped settings. The expected 1.24
    // belongs to that curve, hence the hard stop when loading fails.
    ASSERT_TRUE(GameScene::LoadConfig(engine));
    engine.CreateGameObject("AssetHolder")->AddComponent<AssetHolder>();
    Record().playerScore = 5;
    Build();
    EnemyBalls* enemy = PlaceEnemy(EnemyAt(60, 3));  // beatable: it swells as it starts
    Step();
    ASSERT_TRUE(enemy->curBounceTween.IsActive());
    const float rest = enemy->CalculateSize(3);
    // Measuring starts from the scale after the first step, so widestStep covers the thirty steps
    // that follow and not the jump into the swell.
    float last = enemy->modelPivot->GetLocalScale().x;
    float largest = last, widestStep = 0.0f;
    for (int i = 0; i < 30; ++i) {
        Step();
        const float now = enemy->modelPivot->GetLocalScale().x;
        largest = std::max(largest, now);
        widestStep = std::max(widestStep, std::fabs(now - last));
        last = now;
    }
    EXPECT_FALSE(enemy->curBounceTween.IsActive());
    EXPECT_NEAR(largest, rest * 1.24f, rest * 0.01f);
    // The swell adds 0.24 of the rest size, and one frame may cover at most 0.4 of that, or 0.096
    // of the rest size. A curve that snapped back from its peak in a single frame would move 0.24
    // and fail.
    EXPECT_LT(widestStep, rest * 0.24f * 0.4f);
    EXPECT_NEAR(last, rest, 1e-4f);
}

TEST_F(EnemyBallsTest, WaitsUntilTheRigComesNearThenRollsItsCurveOnce) {
    Build();
    EnemyBalls* enemy = PlaceEnemy(EnemyAt(60, 3));
    Step();
    // A waiting enemy's path is not paused but runs at 1/2000 of its normal speed.
    EXPECT_FLOAT_EQ(enemy->curPath.GetTimeScale(), 0.0005f);
    auto& trigger = *con->triggerEnemy.object()->GetComponent<eng::SphereCollider>();
    StartRunAtFullSpeed();
    ASSERT_TRUE(RunUntil([&] { return enemy->IsRunning(); }));
    // Started by the rig's enemy trigger, 20 ahead of the rig with a reach of 12.
    EXPECT_NEAR(RigZ(), 60.0f - 20.0f - 12.0f, 1.0f);
    EXPECT_FLOAT_EQ(enemy->curPath.GetTimeScale(), 1.0f);
    // Half speed serves as a marker that neither waiting (0.0005) nor rolling (1) uses. If a
    // second contact started the roll again, it would overwrite it.
    enemy->curPath.SetTimeScale(0.5f);
    enemy->OnTriggerEnter(trigger);
    EXPECT_FLOAT_EQ(enemy->curPath.GetTimeScale(), 0.5f);
}

// An equal score counts as beatable: 10 + 10 gives 20, and the contact adds 4 to the power bar.
TEST_F(EnemyBallsTest, EqualScoreIsSwallowedAndFillsThePowerBar) {
    Record().playerScore = 10;
    Build();
    EnemyBalls* enemy = PlaceEnemy(EnemyAt(60, 10));
    StartRunAtFullSpeed();
    // Counted before the contact, because the enemy is one of several possible listeners and the
    // check at the end is on the difference.
    const size_t listeners = PlayerBalls::playerGetScore.Count();
    Ball().OnTriggerEnter(*enemy->modelCollider.Get());
    EXPECT_EQ(Ball().Score(), 20);
    EXPECT_TRUE(enemy->gameObject()->IsDestroying());
    EXPECT_FLOAT_EQ(Running().CurPower(), 4.0f);
    EXPECT_EQ(calls.Count("effect EnemyBallCollected"), 1);
    EXPECT_EQ(calls.Count("sound EatEnemy"), 1);
    // The contact only marks the enemy as being destroyed. Its listener is gone once a step has
    // carried out the removal.
    Step();
    EXPECT_EQ(PlayerBalls::playerGetScore.Count(), listeners - 1);
}

// Meets the same ball twice. The first contact takes 10 down to 7 and leaves the ball in place,
// the second, under a boost, adds its full 50 to make 57.
TEST_F(EnemyBallsTest, LargerBallCostsThreeAndKnocksBackUnlessBoosted) {
    Record().playerScore = 10;
    Build();
    EnemyBalls* big = PlaceEnemy(EnemyAt(60, 50));
    StartRunAtFullSpeed();
    Ball().OnTriggerEnter(*big->modelCollider.Get());
    EXPECT_EQ(Ball().Score(), 7);
    EXPECT_FALSE(big->gameObject()->IsDestroying());
    EXPECT_TRUE(Running().IsKnockingBack());
    EXPECT_EQ(calls.Count("sound ObstacleBump"), 1);
    // Time left on the boost is enough to count as boosted, so the power bar need not be filled
    // first.
    con->PowerTimeLeft = 0.5f;
    Ball().OnTriggerEnter(*big->modelCollider.Get());
    EXPECT_EQ(Ball().Score(), 57);
    EXPECT_TRUE(big->gameObject()->IsDestroying());
}

// The bonus goes into plusInitScore, and change is the signed difference expected in the score.
struct OrbCase {
    MapObjectType type;
    int bonus;
    int change;
};

class OrbContact : public RoadItemsFixture, public ::testing::WithParamInterface<OrbCase> {};

// The unit is the start score plus the bonus. Blue adds one unit, yellow two, and red takes one
// away: with a start score of 1 and a bonus of 100 that is 101, 202 and -101.
TEST_P(OrbContact, OrbsAreWorthMultiplesOfTheStartScoreWithTheBonus) {
    const OrbCase c = GetParam();
    Record().playerScore = 1;
    Build();
    Ball().plusInitScore = c.bonus;
    eng::Ref<eng::GameObject> orb = Place(ObjectAt(c.type, 60));
    StartRunAtFullSpeed();
    // A current score far from the start score shows that the orb's worth does not depend on it,
    // and 500 leaves room for -101 without reaching zero.
    Ball().SetScore(500);
    Ball().OnTriggerEnter(VolumeOf(orb.Get()));
    EXPECT_EQ(Ball().Score(), 500 + c.change);
    EXPECT_FLOAT_EQ(Running().CurPower(), c.type == MapObjectType::Orb_blue ? 4.0f : 0.0f);
    EXPECT_EQ(calls.Count("sound CollectOrb"), 1);
    EXPECT_EQ(calls.Count("vibrate MediumImpact"), 1);
    Step();
    // The orb object itself outlives the contact; what goes is its children.
    EXPECT_EQ(orb->transform()->ChildCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Orbs, OrbContact,
                         ::testing::Values(OrbCase{MapObjectType::Orb_blue, 0, 1},
                                           OrbCase{MapObjectType::Orb_yellow, 0, 2},
                                           OrbCase{MapObjectType::Orb_Red, 0, -1},
                                           OrbCase{MapObjectType::Orb_blue, 100, 101},
                                           OrbCase{MapObjectType::Orb_yellow, 100, 202},
                                           OrbCase{MapObjectType::Orb_Red, 100, -101}));

// Here 2 - 3 would be -1. The score stops at 0, the pop text still shows -3, and reaching zero
// ends the game.
TEST_F(EnemyBallsTest, RedOrbPopsItsFullValueWhileTheScoreStopsAtZero) {
    Record().playerScore = 3;
    Build();
    auto* pop = Ball().gameObject()->AddComponent<PopRecorder>();
    Ball().popTextDisplayer = pop;
    eng::Ref<eng::GameObject> orb = Place(ObjectAt(MapObjectType::Orb_Red, 60));
    StartRunAtFullSpeed();
    // Set below the start score of 3, which is what the red orb costs, so that the cost is larger
    // than what is left.
    Ball().SetScore(2);
    Ball().OnTriggerEnter(VolumeOf(orb.Get()));
    EXPECT_EQ(Ball().Score(), 0);
    ASSERT_FALSE(pop->pops.empty());
    EXPECT_EQ(pop->pops.back(), -3);
    EXPECT_TRUE(Running().IsEndGame());
}

// The switch trigger turns the true half from 1 to 2. The end trigger leaves the three-way path
// but keeps that half as it was.
TEST_F(EnemyBallsTest, ThreeWayTriggersLeaveAndSwitchTheTrueHalf) {
    Build();
    eng::GameObject* sw = Place(ObjectAt(MapObjectType::tripath_switch, 60));
    eng::GameObject* end = Place(ObjectAt(MapObjectType::tripath_end, 80));
    StartRunAtFullSpeed();
    Running().SetTripathState(true, 1);
    Ball().OnTriggerEnter(*sw->GetComponent<eng::Collider>());
    EXPECT_EQ(Running().truePath, 2);
    Ball().OnTriggerEnter(*end->GetComponent<eng::Collider>());
    EXPECT_FALSE(Running().isTripath);
    EXPECT_EQ(Running().truePath, 2);
}

}  // namespace
}  // namespace player_test
