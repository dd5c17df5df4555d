/*
 * Checks the balls' score, size, animation, effects and motion, and the Notification class that
 * carries score events. The score decides the size: SetScore applies it at once, while UpdateScore
 * resizes over several frames and takes the label along. Build sets up the scene with the player's
 * ball, and MakeBall adds an enemy-like one beside it. Recorder components note the calls a label
 * or floating number would get, so the tests can compare them in order. The Notification tests at
 * the end need no scene.
 */
#include <gtest/gtest.h>

#include "PlayerFixture.h"
#include "frame/AnimString.h"

namespace player_test {
namespace {

using BallsTest = PlayerFixture;

// An enemy-like ball with a trigger volume, a pivot and a label, built as a template so that it
// registers under its volume when it wakes.
Balls* MakeBall(LabelRecorder** labelOut = nullptr) {
    // Filled in by the builder below, so it points at the ball this one Instantiate makes. The
    // scene owns that ball.
    Balls* ball = nullptr;
    eng::Prefab("Ball", [&](eng::GameObject& root) {
        auto* volume = root.AddComponent<eng::SphereCollider>();
        eng::GameObject* pivot = eng::CreateGameObject("Pivot", root.transform());
        ball = root.AddComponent<Balls>();
        // Has to be set inside the builder: the volume is the key the ball registers under when it
        // wakes.
        ball->modelCollider = volume;
        ball->modelPivot = pivot;
        ball->anim = root.AddComponent<eng::Animator>();
        auto* label = root.AddComponent<LabelRecorder>();
        ball->ballDisplayUI = label;
        if (labelOut) *labelOut = label;
    }).Instantiate();
    return ball;
}

TEST_F(BallsTest, SizeFollowsTheScoreWithinItsLimits) {
    Build();
    Balls* ball = MakeBall();
    struct Case {
        int score;
        // The size runs from 1.3 at score 0 to 2.2 at 250, so 125 gives 1.3 + 0.45 = 1.75. Above
        // 250 it stays at 2.2.
        float size;
    } cases[] = {{0, 1.3f}, {125, 1.75f}, {250, 2.2f}, {400, 2.2f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        ball->SetScore(c.score);
        EXPECT_NEAR(ball->modelPivot->GetLocalScale().x, c.size, 1e-5f);
        // The player ball uses its authored curve (the default is the straight line on 0..1).
        Ball().SetScore(c.score);
        EXPECT_NEAR(Ball().modelPivot->GetLocalScale().x, c.size, 1e-5f);
    }
}

TEST_F(BallsTest, ScoreNeverGoesBelowZeroAndTheLabelShowsIt) {
    Build();
    LabelRecorder* label = nullptr;
    Balls* ball = MakeBall(&label);
    ball->SetScore(5);
    ball->UpdateScore(-20);
    EXPECT_EQ(ball->Score(), 0);
    ball->UpdateScore(7);
    // 5 - 20 stops at 0, and the label is told that 0 rather than -15. SetScore(5) leaves no entry
    // in the list.
    EXPECT_EQ(label->scores, (std::vector<int>{0, 7}));
    ball->SetScore(-4);
    EXPECT_EQ(ball->Score(), 0);
}

TEST_F(BallsTest, AQuickSecondChangeGrowsOnFromWhereTheFirstStopped) {
    Build();
    LabelRecorder* label = nullptr;
    Balls* ball = MakeBall(&label);
    ball->SetScore(0);
    ball->UpdateScore(250);
    Step(6);
    const float midway = ball->modelPivot->GetLocalScale().x;
    // Makes sure the growth is still under way; otherwise the second change would not interrupt
    // anything.
    ASSERT_GT(midway, 1.3f);
    ASSERT_LT(midway, 2.2f);
    ball->UpdateScore(-250);
    Step();
    const float next = ball->modelPivot->GetLocalScale().x;
    // Equal is allowed, since the first frame of the new change need not have moved yet.
    EXPECT_LE(next, midway);
    EXPECT_GT(next, midway - 0.2f);  // no jump back to the old size
    Step(30);
    EXPECT_NEAR(ball->modelPivot->GetLocalScale().x, 1.3f, 1e-5f);
    EXPECT_NEAR(label->offsets.back(), 1.3f, 1e-5f);  // the label rides on the ball's size
}

TEST_F(BallsTest, AGrowthStopsMovingTheLabelOnceTheLabelIsDestroyed) {
    // The growth finds its label once; a label destroyed on the way must hear nothing more,
    // in the frame it is being destroyed or after it is gone. The steps land in a list of the
    // test's own, since the label's are gone with it.
    class CountingLabel : public LabelRecorder {
    public:
        std::vector<float>* sink = nullptr;
        void UpdateOffset(float size) override { sink->push_back(size); }
    };
    Build();
    std::vector<float> steps;
    Balls* ball = MakeBall();
    // MakeBall gives the ball a plain recorder. It goes first, and the frame after lets the
    // removal finish before the counting label takes its place.
    eng::Destroy(ball->ballDisplayUI.Get());
    Step();
    auto* label = ball->gameObject()->AddComponent<CountingLabel>();
    label->sink = &steps;
    ball->ballDisplayUI = label;
    ball->SetScore(0);
    ball->UpdateScore(250);
    Step(3);
    // Without this check the test would also pass if the label had never been called.
    ASSERT_FALSE(steps.empty()) << "the label does not ride on the growth";
    const size_t heard = steps.size();
    eng::Destroy(label);
    Step(30);
    EXPECT_EQ(steps.size(), heard);
    // Losing the label must not end the growth: the ball still reaches the size for 250.
    EXPECT_NEAR(ball->modelPivot->GetLocalScale().x, 2.2f, 1e-5f) << "the ball stopped growing";
}

TEST_F(BallsTest, RegistryFindsLiveBallsByTheirVolume) {
    Build();
    Balls* ball = MakeBall();
    eng::Collider* volume = ball->modelCollider.Get();
    EXPECT_EQ(Balls::GetBall(volume), ball);
    // A collider that belongs to no ball gives null, not an error.
    EXPECT_EQ(Balls::GetBall(con->triggerEnemy.object()->GetComponent<eng::Collider>()), nullptr);
    EXPECT_EQ(Balls::GetBall(Ball().modelCollider.Get()), &Ball());
    eng::Destroy(ball->gameObject());
    Step();
    // The volume is gone with its ball by now. The pointer serves only as a key here and must not
    // be dereferenced.
    EXPECT_EQ(Balls::GetBall(volume), nullptr);
}

TEST_F(BallsTest, AnimationTriggerIsSetOncePerChange) {
    Build();
    Balls* ball = MakeBall();
    ball->PlayAnim(AnimString::TRIGGER_BALL_SPIN);
    // The same trigger again is ignored, so the history holds "Spin" once. The change to idle
    // first resets it.
    ball->PlayAnim(AnimString::TRIGGER_BALL_SPIN);
    ball->PlayAnim(AnimString::TRIGGER_BALL_IDLE);
    eng::Animator* anim = ball->anim.Get();
    EXPECT_EQ(anim->TriggerHistory(), (std::vector<std::string>{"Spin", "Idle"}));
    EXPECT_FALSE(anim->IsTriggerSet("Spin"));  // the previous trigger is reset
    ball->PauseAnim(true);
    EXPECT_EQ(anim->speed, 0.0f);
    ball->PauseAnim(false);
    EXPECT_EQ(anim->speed, 1.0f);
}

TEST_F(BallsTest, PlayerScoreChangesNotifyAndPopOnlyDuringTheRun) {
    Build();
    std::vector<int> heard;
    int zeros = 0;
    // A listener lasts only as long as the subscription Listen returns, so both are kept in
    // locals.
    auto scores = PlayerBalls::playerGetScore.Listen([&](int s) { heard.push_back(s); });
    auto zeroes = PlayerBalls::playerZeroScore.Listen([&] { ++zeros; });
    auto* pop = Ball().gameObject()->AddComponent<PopRecorder>();
    Ball().popTextDisplayer = pop;

    Ball().UpdateScore(4);  // idle: no floating number
    EXPECT_TRUE(pop->pops.empty());
    StartRun();
    // Reaching zero would end the run through the game's own listener. Clear drops that one and
    // the test's as well, so the test subscribes again.
    PlayerBalls::playerZeroScore.Clear();  // keep the run alive for this test
    zeroes = PlayerBalls::playerZeroScore.Listen([&] { ++zeros; });
    Ball().UpdateScore(-100);
    EXPECT_EQ(Ball().Score(), 0);
    // The ball starts at 1, so the idle +4 gives 5. The -100 then stops at 0. The idle change is
    // still announced, though it shows no floating number.
    EXPECT_EQ(heard, (std::vector<int>{5, 0}));
    EXPECT_EQ(zeros, 1);
    EXPECT_EQ(pop->pops, (std::vector<int>{-100}));  // the change asked for, not the one made
}

TEST_F(BallsTest, OrbUnitIsTheStartScorePlusTheBoughtBonus) {
    Record().playerScore = 1;
    Build();
    EXPECT_EQ(Ball().Score(), 1);
    EXPECT_EQ(Ball().OrbUnit(), 1);
    Ball().plusInitScore = 100;
    // The bonus is read when OrbUnit is called, so setting it after Build counts: 1 + 100.
    EXPECT_EQ(Ball().OrbUnit(), 101);
}

TEST_F(BallsTest, BumpRaisesOnceAndLowersOnce) {
    Build();
    const float y = Ball().transform()->GetLocalPosition().y;
    Ball().MakeBallBump(true);
    // A repeated call must not raise the ball by another 0.2, and a repeated false below must not
    // sink it under its starting height.
    Ball().MakeBallBump(true);
    EXPECT_NEAR(Ball().transform()->GetLocalPosition().y, y + 0.2f, 1e-6f);
    Ball().MakeBallBump(false);
    Ball().MakeBallBump(false);
    EXPECT_NEAR(Ball().transform()->GetLocalPosition().y, y, 1e-6f);
}

TEST_F(BallsTest, EffectsSwitchTheirParticles) {
    Build();
    Ball().SetBallEffect(PlayerBallEffectBonus::Booster);
    EXPECT_TRUE(Ball().IsBoosterEffectOn());
    // Only one of these effects is on at a time, so the shield switches the booster off. The
    // speed-up effect has a switch of its own.
    Ball().SetBallEffect(PlayerBallEffectBonus::Shield);
    EXPECT_FALSE(Ball().IsBoosterEffectOn());
    EXPECT_EQ(Ball().CurEffect(), PlayerBallEffectBonus::Shield);
    Ball().SetBallSpeedUPeffect(true);
    EXPECT_TRUE(Ball().IsSpeedUpEffectOn());
    Ball().SetBallSpeedUPeffect(false);
    EXPECT_FALSE(Ball().IsSpeedUpEffectOn());
}

TEST_F(BallsTest, ResetReturnsTheBallToItsStartState) {
    Record().playerScore = 12;
    Build();
    // Score, bump, position, both kinds of effect and the height control are all disturbed first,
    // so a part that Reset left out would show in the checks.
    Ball().UpdateScore(200);
    Ball().MakeBallBump(true);
    Ball().transform()->SetLocalPosition({1.5f, 0.2f, 0});
    Ball().SetBallEffect(PlayerBallEffectBonus::Booster);
    Ball().SetBallSpeedUPeffect(true);
    con->ballHeightControl->SetLocalPosition({0, 3, 0});
    Ball().Reset();
    EXPECT_EQ(Ball().Score(), 12);
    // No frame has run since Reset, so the size must be applied at once and not grown over time.
    EXPECT_NEAR(Ball().modelPivot->GetLocalScale().x, Ball().CalculateSize(12), 1e-6f);
    EXPECT_EQ(Ball().transform()->GetLocalPosition(), eng::Vec3::zero);
    EXPECT_FALSE(Ball().IsBumped());
    EXPECT_FALSE(Ball().IsBoosterEffectOn());
    EXPECT_FALSE(Ball().IsSpeedUpEffectOn());
    EXPECT_EQ(con->ballHeightControl->GetPosition(), eng::Vec3::zero);
}

TEST_F(BallsTest, DeathHidesTheBallAndExplodes) {
    Build();
    Ball().MakeBallDeath();
    EXPECT_FALSE(Ball().gameObject()->IsActiveSelf());
    EXPECT_EQ(calls.Count("effect DeathExplode"), 1);
    // The death also reaches the runner, whose animation goes to idle.
    EXPECT_EQ(Runner().CurAnim(), AnimString::TRIGGER_HUMAN_IDLE);
}

TEST_F(BallsTest, BounceHopsUpAndComesToRestBehind) {
    Build();
    // The curve goes from 0 up to 1 at half time and back to 0, so the ball peaks midway and lands
    // at the height it left.
    Ball().bounceCurve = eng::AnimationCurve({{0, 0, 0, 0}, {0.5f, 1, 0, 0}, {1, 0, 0, 0}});
    const eng::Vector3 start = Ball().transform()->GetPosition();
    Ball().MakeBallBounce();
    float highest = start.y;
    for (int i = 0; i < 40; ++i) {
        Step();
        highest = std::max(highest, Ball().transform()->GetPosition().y);
    }
    // The height is sampled once a frame and the true peak may fall between two samples, hence the
    // wide tolerance.
    EXPECT_NEAR(highest, start.y + 3.2f, 0.05f);
    const eng::Vector3 end = Ball().transform()->GetPosition();
    EXPECT_NEAR(end.y, start.y, 1e-4f);
    EXPECT_NEAR(end.z, start.z - 3.8f, 1e-4f);
    EXPECT_TRUE(log.Contains("START BOUNCE   (0.00, 0.00, 0.00)"));
}

TEST(NotificationTest, ListenersMayLeaveWhileItIsRaised) {
    Notification<int> n;
    std::vector<std::string> heard;
    // Declared ahead of the first listener, whose callback changes both while the notification is
    // being raised.
    Notification<int>::Subscription second, late;
    auto first = n.Listen([&](int v) {
        heard.push_back("first " + std::to_string(v));
        second.Reset();
        late = n.Listen([&](int) { heard.push_back("late"); });
    });
    second = n.Listen([&](int) { heard.push_back("second"); });
    n.Raise(1);
    // The second listener left before its turn and is skipped. The late one joined during the
    // raise and has to wait for the next.
    EXPECT_EQ(heard, (std::vector<std::string>{"first 1"}));
    EXPECT_FALSE(second.Active());
    EXPECT_TRUE(late.Active());
    second.Reset();  // an empty subscription stays empty
    // The two are the first listener and the late one.
    EXPECT_EQ(n.Count(), 2u);
    Notification<> empty;
    empty.Raise();
    // Listening with no callback gives an inactive subscription, so there is nothing to call on a
    // raise.
    EXPECT_FALSE(empty.Listen(nullptr).Active());
}

TEST(NotificationTest, AListenerLastsAsLongAsItsSubscription) {
    Notification<int> n;
    int heard = 0;
    {
        auto scoped = n.Listen([&](int) { ++heard; });
        n.Raise(1);
    }
    n.Raise(2);  // its owner is gone
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(n.Count(), 0u);

    // Assigning another subscription drops the one held before; moving one keeps it listening.
    auto held = n.Listen([&](int) { heard += 10; });
    // The assignment ends the listener that adds 10. With the 1 heard earlier, the raise below
    // gives 1 + 100 = 101.
    held = n.Listen([&](int) { heard += 100; });
    Notification<int>::Subscription moved = std::move(held);
    // A subscription that was moved from is empty; the listener now belongs to moved.
    EXPECT_FALSE(held.Active());
    n.Raise(3);
    EXPECT_EQ(heard, 101);
    EXPECT_EQ(n.Count(), 1u);

    // A cleared notification, or one that is gone, leaves its subscriptions harmless.
    n.Clear();
    EXPECT_FALSE(moved.Active());
    // Kept on the heap so that it can be destroyed before its subscription. Both asking that
    // subscription whether it is active and resetting it must still work afterwards.
    auto outliving = std::make_unique<Notification<>>();
    auto subscription = outliving->Listen([] {});
    outliving.reset();
    EXPECT_FALSE(subscription.Active());
    subscription.Reset();
}

}  // namespace
}  // namespace player_test
