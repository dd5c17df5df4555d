// The camera controller: placements, following with the sideways drift, the zoom rules, the
// shake, the far clipping distance and the background colours.

#include <gtest/gtest.h>

#include <set>

#include "frame/AssetHolder.h"
#include "frame/DataManager.h"
#include "game/GameScene.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/render/RenderSettings.h"
#include "presentation/CameraCon.h"

namespace {

// A camera controller whose runner stands at a side position the test chooses.
class HeldRunnerCamera : public CameraCon {
public:
    float side = 0.0f;

protected:
    float RunnerSidePos() const override { return side; }
};

class CameraConTest : public ::testing::Test {
protected:
    // A failed config load ends the setup here, and the test framework then skips the test body,
    // so no test runs on half-built objects.
    void SetUp() override {
        ASSERT_TRUE(GameScene::LoadConfig(engine));
        data = engine.CreateGameObject("Data")->AddComponent<DataManager>();
        engine.CreateGameObject("Assets")->AddComponent<AssetHolder>();
        player = engine.CreateGameObject("Player");
        eng::GameObject* camObject = engine.CreateGameObject("Main Camera");
        camObject->SetTag("MainCamera");
        auto* camera = camObject->AddComponent<eng::Camera>();
        eng::GameObject* holder = engine.CreateGameObject("CameraCon");
        // The holder stays inactive while the player, camera and scheme lists are filled in;
        // waking it earlier would start the controller on empty fields.
        holder->SetActive(false);
        con = holder->AddComponent<HeldRunnerCamera>();
        con->PlayerTrans = player;
        con->camNode = camObject;
        con->cam = camera;
        con->skyboxMat = DefaultSkyboxMaterials();
        con->fogGradient = DefaultFogGradients();
        holder->SetActive(true);
        Step();
    }
    void Step(int frames = 1) {
        // One tick is 1/60 s, so a frame count divided by 60 gives the seconds a test has waited.
        for (int i = 0; i < frames; ++i) engine.Tick(1.0f / 60.0f);
    }
    eng::Transform* Cam() { return con->camNode.Get()->transform(); }

    // Members are built in order and destroyed in reverse, so the capture is in place before the
    // engine starts and outlives it.
    eng::ScopedLogCapture log;
    eng::Engine engine;
    DataManager* data = nullptr;
    eng::GameObject* player = nullptr;
    HeldRunnerCamera* con = nullptr;
};

TEST(CameraZoomRules, FactorsFollowTheRunSpeed) {
    struct Case {
        float m, speedUp, slowDown;
    };
    // The expected values are linear in the run speed and meet at 1: speeding up gives 1 + 0.32 *
    // (m - 1), slowing down 1 + 0.18 * (m - 1). For 1.5 that is 1.16 and 1.09; below 1 both
    // factors shrink the offset.
    for (const Case c : {Case{1.5f, 1.16f, 1.09f}, Case{0.5f, 0.84f, 0.91f}, Case{1.0f, 1.0f, 1.0f},
                         Case{0.62f, 0.8784f, 0.9316f}}) {
        SCOPED_TRACE(c.m);
        EXPECT_NEAR(CameraCon::SpeedUpZoomFactor(c.m), c.speedUp, 1e-5f);
        EXPECT_NEAR(CameraCon::SlowDownZoomFactor(c.m), c.slowDown, 1e-5f);
    }
}

TEST_F(CameraConTest, FollowOffsetComesFromTheFollowPlacementAndScalesWithTheZoom) {
    const CameraPos follow = con->GetCam(CameraPositionType::CamFollowPos);
    EXPECT_EQ(con->rootFollowOffset, follow.pos);
    EXPECT_FLOAT_EQ(con->followRotOffset, follow.rot.x);
    con->ZoomourOnSpeedUp(1.5f);
    EXPECT_NEAR(con->followOffset.z, follow.pos.z * 1.16f, 1e-5f);
    // The factor multiplies the root offset, not the current one: after the 1.16 above, 0.5 still
    // gives 0.91 of the root rather than 1.16 * 0.91.
    con->ZoomInOnSlowDown(0.5f);
    EXPECT_NEAR(con->followOffset.y, follow.pos.y * 0.91f, 1e-5f);
}

TEST_F(CameraConTest, ZoomToRootEasesBackToTheRootOffsetIn062Seconds) {
    const eng::Vector3 root = con->rootFollowOffset;
    // The ease starts at the slow-down factor for 0.62, which is 1 - 0.18 * 0.38 = 0.9316.
    con->ZoomToRoot(0.62f);
    Step();
    // The first update has already moved a little way from 0.9316 towards 1.
    const float first = con->followOffset.z / root.z;
    EXPECT_GT(first, 0.9316f);
    EXPECT_LT(first, 0.95f);
    float last = first;
    // With the step above this makes 37 frames, or 0.617 s, just short of the end; the 38th below
    // passes it. The small tolerance lets rounding through while still catching a step backwards.
    for (int i = 0; i < 36; ++i) {
        Step();
        const float k = con->followOffset.z / root.z;
        EXPECT_GE(k, last - 1e-6f);
        last = k;
    }
    EXPECT_LT(last, 1.0f);  // 0.62 s is 37.2 frames
    Step();
    EXPECT_NEAR(con->followOffset.z, root.z, 1e-5f);
}

TEST_F(CameraConTest, FollowingSitsBehindTheRigInItsHeadingAndDrifts042OfTheRunnersSide) {
    player->transform()->SetPositionAndRotation({3, 0, 50}, eng::EulerToQuaternion({0, 90, 0}));
    con->SetCamFollow(true);
    EXPECT_EQ(Cam()->GetParent(), player->transform());
    con->side = 2.0f;
    Step(240);
    // Heading +x: the offset's z turns onto x, and "right" is -z.
    const eng::Vector3 offset = con->followOffset;
    // The drift is 0.42 * 2 = 0.84 along the rig's right. At a yaw of 90 degrees that is -z, which
    // is why both offset.x and the drift are subtracted from 50.
    const eng::Vector3 expected = eng::Vector3{3 + offset.z, offset.y, 50 - offset.x - 0.84f};
    EXPECT_NEAR(Cam()->GetPosition().x, expected.x, 1e-3f);
    EXPECT_NEAR(Cam()->GetPosition().y, expected.y, 1e-3f);
    EXPECT_NEAR(Cam()->GetPosition().z, expected.z, 1e-3f);
    EXPECT_NEAR(glm::length(con->curFollowPos), 0.84f, 1e-4f);
    EXPECT_NEAR(Cam()->GetEulerAngles().x, con->followRotOffset, 1e-3f);
    EXPECT_NEAR(Cam()->GetEulerAngles().z, 0.0f, 1e-3f);

    // The shift is smoothed: one frame after the runner crosses over it has moved only a little.
    con->side = -2.0f;
    Step();
    // The target flips from -0.84 to 0.84, a gap of 1.68, and one frame closes 4.99 / 60 of it,
    // about 0.14, leaving z near -0.70.
    EXPECT_NEAR(con->curFollowPos.z, -0.84f + 1.68f * (4.99f / 60.0f), 1e-3f);
}

TEST_F(CameraConTest, PlacementsGlideOverTheirSwitchTimeAndJumpAtTheNextUpdate) {
    con->SetCamImmediately(CameraPositionType::CamStartPos);
    const CameraPos start = con->GetCam(CameraPositionType::CamStartPos);
    // The call itself leaves the camera where it was; the next update applies the placement.
    EXPECT_NE(Cam()->GetLocalPosition(), start.pos);
    Step();
    EXPECT_NEAR(eng::Distance(Cam()->GetLocalPosition(), start.pos), 0.0f, 1e-4f);

    const CameraPos bonus = con->GetCam(CameraPositionType::CamBonusPos);
    con->SetCam(CameraPositionType::CamBonusPos, eng::Ease::OutQuad, eng::Ease::OutQuad);
    EXPECT_EQ(Cam()->GetParent(), player->transform());
    const int frames = static_cast<int>(bonus.timeSwitch * 60.0f);
    // Stopping two frames short keeps this check inside the glide, and three more frames then pass
    // its end. For a switch of 1 s the checks fall at frames 58 and 61, and OutQuad leaves (2 /
    // 60)^2, about 0.001 of the path, at the first.
    Step(frames - 2);
    EXPECT_GT(eng::Distance(Cam()->GetLocalPosition(), bonus.pos), 1e-4f);
    Step(3);
    EXPECT_NEAR(eng::Distance(Cam()->GetLocalPosition(), bonus.pos), 0.0f, 1e-4f);
    EXPECT_NEAR(Cam()->GetLocalEulerAngles().x, bonus.rot.x, 1e-3f);
    EXPECT_EQ(con->camPos.camPosType, CameraPositionType::CamBonusPos);
}

TEST_F(CameraConTest, ShakeStopsFollowingAndEndsWhereItStarted) {
    con->SetCamFollow(true);
    Step();
    const eng::Vector3 before = Cam()->GetLocalPosition();
    con->CameraShake(5.0f);
    EXPECT_FALSE(con->isFollow);
    Step(6);
    EXPECT_GT(eng::Distance(Cam()->GetLocalPosition(), before), 1e-3f);
    Step(20);  // 0.32 s and a little
    EXPECT_NEAR(eng::Distance(Cam()->GetLocalPosition(), before), 0.0f, 1e-4f);
}

TEST_F(CameraConTest, FarClippingTweensOutAndResetRestoresIt) {
    con->Reset();
    EXPECT_FLOAT_EQ(con->cam->farClipPlane, 180.0f);
    con->SetCamFarRangeMax(240.0f);
    // After 0.5 s the plane is still on its way; the 50 further frames bring the total to 1.33 s,
    // by when the tween has arrived.
    Step(30);
    EXPECT_GT(con->cam->farClipPlane, 180.0f);
    EXPECT_LT(con->cam->farClipPlane, 240.0f);
    Step(50);
    EXPECT_FLOAT_EQ(con->cam->farClipPlane, 240.0f);

    con->curFollowPos = {1, 0, 0};
    con->targetFollowPos = {1, 0, 0};
    con->SetCamFarRangeMax(300.0f);
    Step();
    con->Reset();
    Step(90);  // the tween in flight does not undo the reset
    EXPECT_FLOAT_EQ(con->cam->farClipPlane, 180.0f);
    EXPECT_EQ(con->curFollowPos, eng::Vec3::zero);
    EXPECT_EQ(con->targetFollowPos, eng::Vec3::zero);
}

TEST_F(CameraConTest, BackgroundChangesNeverRepeatAColourAndApplyItsSkyAndFog) {
    eng::Random::InitState(7);
    std::set<int> seen;
    for (int i = 0; i < 200; ++i) {
        const BackgroundColor before = data->gameData.curBackgroundColor;
        con->ChangeBackground(true);
        const BackgroundColor after = data->gameData.curBackgroundColor;
        ASSERT_NE(after, before);
        seen.insert(ToInt(after));
        const eng::RenderSettings& look = eng::RenderSettings::Current();
        ASSERT_EQ(look.skybox, con->skyboxMat[ToInt(after)]);
        ASSERT_EQ(look.fogGradient, con->fogGradient[ToInt(after)]);
    }
    // The 200 draws reach all five colours, so leaving out the current one does not lock any other
    // out.
    EXPECT_EQ(seen.size(), 5u);

    data->gameData.curBackgroundColor = BackgroundColor::Purple;
    con->ChangeBackground(false);
    EXPECT_EQ(data->gameData.curBackgroundColor, BackgroundColor::Purple);
    EXPECT_EQ(eng::RenderSettings::Current().skybox,
              con->skyboxMat[ToInt(BackgroundColor::Purple)]);
}

TEST_F(CameraConTest, ShortSchemeListsAreReportedNotRead) {
    // One sky entry leaves only index 0 valid, and Orange is index 4. Both messages are expected,
    // so a missing sky must not end the call before the fog is looked up.
    con->skyboxMat.resize(1);
    con->fogGradient.clear();
    data->gameData.curBackgroundColor = BackgroundColor::Orange;
    con->ChangeBackground(false);
    EXPECT_TRUE(log.Contains("No sky material for background 4"));
    EXPECT_TRUE(log.Contains("No fog gradient for background 4"));
}

}  // namespace
