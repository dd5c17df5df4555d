/*
 * Checks the player controller together with the heading conversion and the drag reader it works
 * with. Most tests fill in the record, let Build() make the scene and run its first frames, then
 * call the controller directly and step the engine where a result needs a frame to appear. The
 * models, the boost time, the income and the start score are all drawn from the record, so
 * changing it is how a test steers them. The drag tests queue pointer events, which the next step
 * turns into PlayerInput::moveDist, a static value that tests also write themselves.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "PlayerFixture.h"
#include "frame/AnimString.h"
#include "frame/AssetHolder.h"
#include "game/GameScene.h"
#include "platform/core/Input.h"
#include "platform/core/render/TrailRenderer.h"
#include "player/HeadingTurn.h"
#include "player/PlayerBonusState.h"
#include "player/PlayerIdleState.h"

namespace player_test {
namespace {

TEST(HeadingTurnTest, AnswersEveryHeadingWithItsOwnTurnToTheBit) {
    // The heading asked again, another one, the same angle with the other zero's sign, one past
    // a full turn and back to the first: each must be the conversion's own turn, bit for bit.
    HeadingTurn turn;
    for (const float yaw : {10.0f, 10.0f, 200.5f, -0.0f, 0.0f, 370.0f, 10.0f}) {
        SCOPED_TRACE(yaw);
        const eng::Quaternion want = eng::EulerToQuaternion({0.0f, yaw, 0.0f});
        const eng::Quaternion got = turn.Of(yaw);
        // Compared as bytes because == treats 0.0 and -0.0 as equal and would let a turn with the
        // wrong zero sign through.
        EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0)
            << got.w << " " << got.y << " vs " << want.w << " " << want.y;
    }
}

// Writes its calls into a journal shared by pointer with other states, so the order between states
// can be read as one list. The journal has to outlive the states.
class RecordingState : public PlayerState {
public:
    RecordingState(std::vector<std::string>* journalRef, std::string stateName)
        : journal(journalRef), name(std::move(stateName)) {}
    void EnterState(PlayerCon&) override { journal->push_back(name + ":Enter"); }
    void UpdateState(PlayerCon&) override { journal->push_back(name + ":Update"); }
    void ExitState(PlayerCon&) override { journal->push_back(name + ":Exit"); }

private:
    std::vector<std::string>* journal;
    std::string name;
};

using PlayerConTest = PlayerFixture;

// Switching to a twice gives one Enter. The change to b exits a first, and switching to nullptr
// exits b with nothing to enter, so the last step adds no Update.
TEST_F(PlayerConTest, SwitchStateExitsBeforeEnteringAndIgnoresTheCurrentState) {
    Build();
    std::vector<std::string> journal;
    RecordingState a(&journal, "a"), b(&journal, "b");
    con->SwitchState(&a);
    con->SwitchState(&a);
    Step();
    con->SwitchState(&b);
    // This also leaves the controller without a pointer to b, a local that is gone when the test
    // body ends.
    con->SwitchState(nullptr);
    Step();
    EXPECT_EQ(journal,
              (std::vector<std::string>{"a:Enter", "a:Update", "a:Exit", "b:Enter", "b:Exit"}));
    EXPECT_EQ(con->currentState(), nullptr);
}

TEST_F(PlayerConTest, FirstRunEntersIdleAndBuildsTheEquippedModels) {
    // Set before Build, since the first models are made from the record while Build steps the
    // scene.
    Record().curBall = BallId::Ball3;
    Record().curAplhabet = ItemId::batman;
    Build();
    EXPECT_EQ(con->currentState(), con->idleState.get());
    EXPECT_TRUE(log.Contains("ENTER IDLE STATE"));
    ASSERT_NE(con->ballModel.object(), nullptr);
    EXPECT_EQ(con->ballModel.object()->GetName(), "Ball3 Model");
    EXPECT_EQ(con->trail.object()->GetName(), "Ball3 Trail");
    EXPECT_EQ(Runner().gameObject()->GetName(), "batman");
    EXPECT_EQ(Runner().transform()->GetParent(), con->humanModelHolder.get());

    // Equipping another ball rebuilds in place; the old model is gone at the end of the frame.
    eng::Ref<eng::GameObject> oldModel = con->ballModel.object();
    Record().curBall = BallId::Ball7;
    con->ResetModel();
    Step();
    EXPECT_FALSE(oldModel);
    EXPECT_EQ(con->ballModel.object()->GetName(), "Ball7 Model");
}

// A reset starts the trail afresh: the points laid down by the run before are gone.
TEST_F(PlayerConTest, ResetClearsTheTrailsPoints) {
    // Both lines come before Build, which takes the rig from the configuration once it is loaded;
    // the trail examined below belongs to that rig.
    ASSERT_TRUE(GameScene::LoadConfig(engine));
    engine.CreateGameObject("AssetHolder")->AddComponent<AssetHolder>();
    Build();
    ASSERT_NE(con->trail.object(), nullptr);
    auto* trail = con->trail.object()->GetComponentInChildren<eng::TrailRenderer>();
    ASSERT_NE(trail, nullptr);
    StartRun();
    Step(60);
    // Without points laid down here, the check for an empty trail after the reset would prove
    // nothing.
    ASSERT_FALSE(trail->Points().empty());
    con->Reset();
    EXPECT_TRUE(con->trail.object()->IsActiveSelf());
    // Checked with no step in between, so the clearing has to happen inside Reset itself.
    EXPECT_TRUE(trail->Points().empty());
}

TEST_F(PlayerConTest, SkinIndexOutsideTheListLeavesTheSlotEmptyWithAnError) {
    Build();
    // Leaves indexes 0 and 1, so Ball5 asks for a template past the end. The slot must end up null
    // and not keep the model built before.
    con->playerBallList.resize(2);
    Record().curBall = BallId::Ball5;
    con->ResetModel();
    EXPECT_EQ(con->ballModel.object(), nullptr);
    EXPECT_TRUE(log.Contains("No ball model template for index 5"));
}

TEST_F(PlayerConTest, DerivedPropertiesFollowTheRecord) {
    Build();
    struct Case {
        int boostLevel;
        float powerTime;
    } cases[] = {{0, 0.0f}, {1, 2.0f}, {5, 2.8f}};
    // The record changes between calls with no step or rebuild, so the controller has to work the
    // value out from the record when asked. From level 1 to level 5 the time grows by 0.8.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.boostLevel);
        Record().boostLevel = c.boostLevel;
        EXPECT_FLOAT_EQ(con->PowerTime(), c.powerTime);
    }
    Record().incomeMoneyValue = 0;
    EXPECT_EQ(con->Income(), 1.0f);
    Record().incomeMoneyValue = 20;
    EXPECT_FLOAT_EQ(con->Income(), 2.0f);
    Record().playerScore = 37;
    EXPECT_EQ(con->StartScore(), 37.0f);
}

// The label is solid up to 25 units and gone at 100. At 62.5 the distance is (62.5 - 25) / 75 =
// 0.5 of the way, so alpha is 0.5.
TEST_F(PlayerConTest, StartOfLevelFadesEnemyLabelsByDistance) {
    eng::GameObject* map = nullptr;
    struct Case {
        float z;
        float alpha;  // the default curve is the identity
    } cases[] = {{10, 1.0f}, {25, 1.0f}, {62.5f, 0.5f}, {100, 0.0f}, {180, 0.0f}};
    std::vector<LabelRecorder*> labels;
    // Put together by hand instead of with Build(), because the enemies must be in the road's list
    // before the controller's first run does the fading.
    road = engine.CreateGameObject("Map")->AddComponent<MapDataRoad>();
    road->map = StraightRoad(300);
    for (const Case& c : cases) {
        map = engine.CreateGameObject("Enemy");
        map->transform()->SetPosition({0, 0, c.z});
        Balls* enemy = map->AddComponent<Balls>();
        labels.push_back(map->AddComponent<LabelRecorder>());
        enemy->ballDisplayUI = labels.back();
        road->enemyBallList.emplace_back(enemy);
    }
    road->enemyBallList.emplace_back(nullptr);  // a missing entry is skipped
    con = BuildPlayerRig(DefaultBallModels(), DefaultTrails(), DefaultCharacters()).con;
    Step();
    for (size_t i = 0; i < labels.size(); ++i) {
        SCOPED_TRACE(cases[i].z);
        EXPECT_NEAR(labels[i]->alpha, cases[i].alpha, 1e-5f);
    }
}

// Runner() looks up con->human afresh, so the checks after the swap read the new figure. Place and
// delay have to be carried over from the old one.
TEST_F(PlayerConTest, SwappedRunnerKeepsItsPlaceAndDelayAndKeepsRunning) {
    Build();
    StartRun();
    Step(30);
    Runner().transform()->SetLocalPosition({0.7f, 0, 0});
    const float delay = Runner().GetDelayTime();
    ASSERT_NEAR(delay, 0.2f, 1e-4f);
    con->UpdateHumanModle(ItemId::witch);
    EXPECT_FLOAT_EQ(Runner().transform()->GetLocalPosition().x, 0.7f);
    // Gives the new runner its first frames, in which its own start-up could put back the defaults
    // or drop the run animation.
    Step(3);
    EXPECT_EQ(Runner().gameObject()->GetName(), "witch");
    EXPECT_FALSE(Runner().IsSetDefault());
    EXPECT_EQ(Runner().CurAnim(), AnimString::TRIGGER_HUMAN_RUN);
    EXPECT_FLOAT_EQ(Runner().GetDelayTime(), delay);
    EXPECT_EQ(calls.Count("sound NewItemUnlock"), 1);
    EXPECT_EQ(calls.Count("effect Smoke"), 1);
}

// The drag reader, fed through the engine's pointer events as the platform would.
class PlayerInputTest : public PlayerFixture {
protected:
    // Only queues the event; it takes effect in the next Step().
    void Pointer(eng::PointerEvent::Type type, float x) {
        engine.GetInput().Queue({type, {x, 500}, 0});
    }
};

// A drag across the full width gives 1080 * 0.0082 = 8.856 on each screen, so the ratio is 8.856 /
// width: 0.0164 at 540 and 0.0041 at 2160.
TEST_F(PlayerInputTest, RatioKeepsAFullWidthDragTheSameOnEveryScreen) {
    struct Case {
        int width;
        float ratio;
    } cases[] = {{540, 0.0164f}, {1080, 0.0082f}, {2160, 0.0041f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        EXPECT_NEAR(PlayerInput::RatioForScreenWidth(c.width), c.ratio, 1e-7f);
        EXPECT_NEAR(PlayerInput::RatioForScreenWidth(c.width) * c.width, 1080 * 0.0082f, 1e-4f);
    }
    // The width is set before Build so that the reader finds it when it works out its ratio.
    engine.GetScreen().width = 540;
    Build();
    EXPECT_NEAR(PlayerInput::pixelToSideMoveRatio(), 0.0164f, 1e-7f);
    EXPECT_TRUE(log.Contains("540  ADSAFAFD"));
}

// Moves are differences between frames: 100 to 200 gives 0.82, holding still gives 0, and 200 back
// to 150 gives -0.41.
TEST_F(PlayerInputTest, DragGivesTheMoveOfEachFrameOnly) {
    engine.GetScreen().width = 1080;
    Build();
    using T = eng::PointerEvent::Type;
    Pointer(T::Down, 100);
    Step();
    EXPECT_EQ(PlayerInput::moveDist, 0.0f);  // a press only records the position
    Pointer(T::Move, 200);
    Step();
    EXPECT_NEAR(PlayerInput::moveDist, 100 * 0.0082f, 1e-6f);
    Step();  // held still
    EXPECT_EQ(PlayerInput::moveDist, 0.0f);
    Pointer(T::Move, 150);
    Step();
    EXPECT_NEAR(PlayerInput::moveDist, -50 * 0.0082f, 1e-6f);
    Pointer(T::Up, 150);
    Step();
    EXPECT_EQ(PlayerInput::moveDist, 0.0f);
}

TEST_F(PlayerInputTest, PressAndReleaseInOneFrameOnlyPresses) {
    Build();
    using T = eng::PointerEvent::Type;
    // A marker value. A release handled on its own sets the move to 0, so 0.25 surviving shows
    // that the release was passed over in the frame of the press.
    PlayerInput::moveDist = 0.25f;
    Pointer(T::Down, 10);
    Pointer(T::Up, 10);
    Step();
    EXPECT_EQ(PlayerInput::moveDist, 0.25f);
}

// While locked, the move stays at 0.082 but the finger's position is still followed up to 400. The
// first move after unlocking, to 410, therefore counts 10 pixels and not the 400 since the last
// unlocked one.
TEST_F(PlayerInputTest, LockKeepsTheLastMoveAndUnlockingNeverJumps) {
    engine.GetScreen().width = 1080;
    Build();
    using T = eng::PointerEvent::Type;
    Pointer(T::Down, 0);
    Step();
    Pointer(T::Move, 10);
    Step();
    const float last = PlayerInput::moveDist;
    PlayerInput::SetLockState(true);
    Pointer(T::Move, 400);
    Step();
    EXPECT_EQ(PlayerInput::moveDist, last);
    PlayerInput::SetLockState(false);
    Pointer(T::Move, 410);
    Step();
    EXPECT_NEAR(PlayerInput::moveDist, 10 * 0.0082f, 1e-6f);
}

}  // namespace
}  // namespace player_test
