#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/render/Camera.h"
#include "presentation/art/ItemArt.h"

namespace {

using eng::Vector3;

// A model that slides on an item, as the road items' looks do.
ItemMotion* SlidingModel(eng::Engine& engine, const Vector3& at) {
    eng::GameObject* item = engine.CreateGameObject("item");
    item->transform()->SetPosition(at);
    eng::GameObject* model = engine.CreateGameObject("model", item->transform());
    ItemMotion* motion = model->AddComponent<ItemMotion>();
    motion->kind = ItemMotion::Kind::Slide;
    motion->period = 1.7f;
    motion->amount = 0.8f;
    motion->axis = {1, 0, 0};
    return motion;
}

TEST(ItemMotionReach, ModelOutPastTheFarPlaneWaitsAndComesBackInItsDuePose) {
    eng::Engine engine;
    eng::GameObject* eye = engine.CreateGameObject("camera");
    eye->SetTag("MainCamera");
    eng::Camera* camera = eye->AddComponent<eng::Camera>();
    camera->farClipPlane = 60.0f;
    ItemMotion* near = SlidingModel(engine, {0, 0, 10});
    ItemMotion* far = SlidingModel(engine, {0, 0, 400});
    engine.Tick(1.0f / 60);
    const Vector3 rest = far->transform()->GetLocalPosition();

    for (int i = 0; i < 37; ++i) engine.Tick(1.0f / 60);
    EXPECT_EQ(far->transform()->GetLocalPosition(), rest);
    EXPECT_NE(near->transform()->GetLocalPosition(), rest);

    // Both items now the same distance ahead: the one that waited has caught up exactly.
    eye->transform()->SetPosition({0, 0, 390});
    near->transform()->GetParent()->SetPosition({0, 0, 400});
    engine.Tick(1.0f / 60);
    const Vector3 a = near->transform()->GetLocalPosition();
    const Vector3 b = far->transform()->GetLocalPosition();
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NE(b, rest);

    // Without a camera nothing can tell near from far, so everything moves.
    camera->SetEnabled(false);
    eye->transform()->SetPosition({0, 0, -5000});
    const Vector3 before = far->transform()->GetLocalPosition();
    for (int i = 0; i < 10; ++i) engine.Tick(1.0f / 60);
    EXPECT_NE(far->transform()->GetLocalPosition(), before);
}

}  // namespace
