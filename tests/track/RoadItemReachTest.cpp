#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"
#include "platform/core/Transform.h"
#include "platform/core/render/Camera.h"
#include "presentation/art/ItemArt.h"
#include "track/RoadItemReach.h"

namespace {

// Counts its frames; the count tells whether the reach let it run.
class FrameCounter : public eng::Component {
public:
    int updates = 0;
    int lateUpdates = 0;
    void Update() override { ++updates; }
    void LateUpdate() override { ++lateUpdates; }
};

class RoadItemReachTest : public ::testing::Test {
protected:
    eng::Engine engine;
    eng::GameObject* items = nullptr;
    RoadItemReach* reach = nullptr;
    eng::Camera* camera = nullptr;

    void SetUp() override {
        eng::GameObject* map = engine.CreateGameObject("Map");
        items = engine.CreateGameObject("Items", map->transform());
        reach = map->AddComponent<RoadItemReach>();
        eng::GameObject* camObject = engine.CreateGameObject("Main Camera");
        camObject->SetTag("MainCamera");
        camera = camObject->AddComponent<eng::Camera>();
        camera->farClipPlane = 180.0f;
    }

    // An item on the road at `z`: a counter on its root and a spinning model under it.
    eng::GameObject* ItemAt(float z) {
        eng::GameObject* item = engine.CreateGameObject("Item", items->transform());
        item->transform()->SetPosition({0, 0, z});
        item->AddComponent<FrameCounter>();
        eng::GameObject* model = engine.CreateGameObject("Model", item->transform());
        auto* motion = model->AddComponent<ItemMotion>();
        motion->kind = ItemMotion::Kind::Spin;
        motion->period = 1.7f;
        return item;
    }
    static FrameCounter& Counter(eng::GameObject* item) {
        return *item->GetComponent<FrameCounter>();
    }
    static eng::Quaternion ModelTurn(eng::GameObject* item) {
        return item->transform()->GetChild(0)->GetLocalRotation();
    }
    void Step(int frames) {
        for (int i = 0; i < frames; ++i) engine.Tick(1.0f / 60.0f);
    }
};

TEST_F(RoadItemReachTest, OnlyItemsWithinTheFarPlaneRunTheirFramesAndTheWindowFollowsTheCamera) {
    eng::GameObject* near = ItemAt(20.0f);
    eng::GameObject* far = ItemAt(900.0f);
    reach->TrackChildren(*items->transform());
    int routineSteps = 0;
    Counter(far).StartRoutine(
        eng::RoutineBuilder().Loop([&routineSteps]() -> std::optional<eng::Yield> {
            ++routineSteps;
            return eng::Yield::NextFrame();
        }));

    Step(30);
    EXPECT_EQ(Counter(near).updates, 30);
    EXPECT_EQ(Counter(near).lateUpdates, 30);
    EXPECT_EQ(Counter(far).updates, 0);
    EXPECT_EQ(Counter(far).lateUpdates, 0);
    EXPECT_GE(routineSteps, 30);  // dormant is not switched off
    EXPECT_TRUE(Counter(far).IsActiveAndEnabled());
    EXPECT_EQ(reach->TrackedCount(), 2u);
    EXPECT_EQ(reach->DormantCount(), 2u);  // the far item's counter and spinner

    // The camera travels down the road: the far item wakes and the near one, left behind, sleeps.
    // Waking shows from the pass after the reach's own.
    camera->transform()->SetPosition({0, 0, 850.0f});
    Step(10);
    EXPECT_EQ(Counter(far).updates, 9);
    EXPECT_EQ(Counter(far).lateUpdates, 10);
    EXPECT_EQ(Counter(near).updates, 30);

    // A far plane pushed out wakes everything again, and the spinner that slept the whole way
    // is in the very pose of the one that ran all along.
    eng::GameObject* twinNear = ItemAt(10.0f);
    eng::GameObject* twinFar = ItemAt(1000.0f);
    reach->Track(*twinNear);
    reach->Track(*twinFar);
    camera->transform()->SetPosition({0, 0, 0});
    Step(45);
    camera->farClipPlane = 5000.0f;
    Step(2);
    EXPECT_EQ(reach->DormantCount(), 0u);
    const eng::Quaternion a = ModelTurn(twinNear), b = ModelTurn(twinFar);
    EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-5f);
    EXPECT_GT(std::abs(a.w - 1.0f), 1e-3f);  // it really has turned
}

TEST_F(RoadItemReachTest, AWiderFieldOfViewWakesWhatItTakesInAndANarrowerOnePutsItBack) {
    // Off to the side of the road: outside the view of 60 degrees, inside one of 150.
    eng::GameObject* aside = ItemAt(90.0f);
    aside->transform()->SetPosition({400.0f, 0.0f, 90.0f});
    reach->TrackChildren(*items->transform());
    camera->fieldOfView = 60.0f;
    Step(5);
    EXPECT_EQ(Counter(aside).updates, 0);
    camera->fieldOfView = 150.0f;
    Step(5);
    const int awake = Counter(aside).updates;
    EXPECT_GT(awake, 0) << "the wider view does not reach the item";
    camera->fieldOfView = 60.0f;
    Step(5);
    EXPECT_LE(Counter(aside).updates, awake + 1) << "the narrower view leaves the item awake";
}

TEST_F(RoadItemReachTest, WithNoCameraOrBallEverythingRunsAndDestroyedItemsAreSkipped) {
    eng::GameObject* near = ItemAt(20.0f);
    eng::GameObject* far = ItemAt(900.0f);
    eng::GameObject* doomed = ItemAt(1500.0f);
    reach->TrackChildren(*items->transform());
    Step(2);
    EXPECT_EQ(Counter(far).updates, 0);

    eng::Destroy(doomed);
    eng::Destroy(camera->gameObject());
    Step(3);
    EXPECT_EQ(Counter(near).updates, 5);
    EXPECT_GE(Counter(far).updates, 2);  // awake from the frame after the camera went
    EXPECT_EQ(reach->DormantCount(), 0u);

    // Items outliving their map must not stay asleep.
    camera = engine.CreateGameObject("Main Camera 2")->AddComponent<eng::Camera>();
    camera->gameObject()->SetTag("MainCamera");
    camera->farClipPlane = 180.0f;
    Step(1);
    EXPECT_TRUE(Counter(far).IsDormant());
    far->transform()->SetParent(nullptr);
    eng::Destroy(reach->gameObject());
    Step(1);
    EXPECT_FALSE(Counter(far).IsDormant());
}

}  // namespace
