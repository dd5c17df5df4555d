#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/core/Collider.h"
#include "platform/core/Engine.h"
#include "platform/core/TriggerWorld.h"

namespace eng {
namespace {

// The grid must find exactly the pairs a test of every pair finds, while statics are added
// (the grid is rebuilt as it grows), moved (themselves or through a moving parent), resized,
// switched off and on, and some are too big for the grid's cells; the movers line up on one x
// for a stretch, as balls on a straight road do, and stand still now and then.
TEST(TriggerBroadphase, FindsTheSamePairsAsTestingEveryPair) {
    Engine engine;
    std::mt19937 rng(20240611);
    std::uniform_real_distribution<float> coord(-40.0f, 40.0f);
    std::uniform_real_distribution<float> height(-2.0f, 2.0f);
    std::uniform_real_distribution<float> small(0.2f, 2.0f);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);

    struct Item {
        GameObject* go;
        SphereCollider* collider;
        bool dynamic;
    };
    std::vector<Item> items;
    auto add = [&](bool dynamic) {
        GameObject* go = engine.CreateGameObject(dynamic ? "mover" : "item");
        go->transform()->SetPosition({coord(rng), height(rng), coord(rng)});
        if (dynamic) go->AddComponent<Rigidbody>();
        auto* c = go->AddComponent<SphereCollider>();
        c->SetRadius(unit(rng) < 0.03f ? 30.0f : small(rng));
        items.push_back({go, c, dynamic});
    };
    for (int i = 0; i < 12; ++i) add(true);
    items.back().collider->SetRadius(
        12.0f);  // a wide reach around a mover, wider than the statics' layer
    for (int i = 0; i < 40; ++i) add(false);
    // Still volumes carried by a parent that moves now and then.
    std::vector<GameObject*> holders;
    for (int h = 0; h < 4; ++h) {
        GameObject* holder = engine.CreateGameObject("holder");
        holders.push_back(holder);
        for (int i = 0; i < 3; ++i) {
            add(false);
            items.back().go->transform()->SetParent(holder->transform(), false);
        }
    }

    int contactsSeen = 0;
    for (int frame = 0; frame < 120; ++frame) {
        for (int i = 0; i < 5 && frame < 80; ++i) add(false);
        for (GameObject* holder : holders)
            if (unit(rng) < 0.08f)
                holder->transform()->SetPositionAndRotation(
                    {coord(rng), height(rng), coord(rng)},
                    EulerToQuaternion({0, unit(rng) * 360.0f, 0}));
        const bool lineUp = frame >= 40 && frame < 60;
        for (Item& it : items) {
            if (it.dynamic) {
                // Mostly short steps, now and then a jump across the map; half of them stand still
                // in a frame, so contacts kept from an earlier pass are checked too.
                if (unit(rng) < 0.5f) continue;
                Vector3 p = it.go->transform()->GetPosition();
                if (unit(rng) < 0.1f)
                    p = {coord(rng), height(rng), coord(rng)};
                else
                    p += Vector3(unit(rng) - 0.5f, 0, unit(rng) - 0.5f) * 3.0f;
                if (lineUp) p.x = 1.5f;
                it.go->transform()->SetPosition(p);
            } else if (unit(rng) < 0.02f) {
                it.go->transform()->SetPosition({coord(rng), height(rng), coord(rng)});
            } else if (unit(rng) < 0.01f) {
                it.collider->SetRadius(small(rng));
            } else if (unit(rng) < 0.02f) {
                it.go->SetActive(!it.go->IsActiveSelf());
            }
        }
        engine.Tick(1.0f / 60.0f);

        for (size_t i = 0; i < items.size(); ++i) {
            for (size_t j = i + 1; j < items.size(); ++j) {
                const Item& a = items[i];
                const Item& b = items[j];
                bool expected = false;
                if ((a.dynamic || b.dynamic) && a.go->IsActiveSelf() && b.go->IsActiveSelf()) {
                    const Vector3 d =
                        a.go->transform()->GetPosition() - b.go->transform()->GetPosition();
                    const float r = a.collider->GetRadius() + b.collider->GetRadius();
                    expected = glm::dot(d, d) <= r * r;
                }
                const bool found = engine.Triggers().AreTouching(*a.collider, *b.collider);
                if (found != expected) {
                    ADD_FAILURE() << "frame " << frame << " pair " << i << "," << j << " expected "
                                  << expected;
                    return;
                }
                contactsSeen += found;
            }
        }
    }
    EXPECT_GT(contactsSeen, 500);                      // the scene really has contacts to find
    EXPECT_GT(engine.Triggers().StaticCount(), 150u);  // the grid was rebuilt as it grew
}

}  // namespace
}  // namespace eng
