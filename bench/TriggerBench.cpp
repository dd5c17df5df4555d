// Trigger pass of a long map: 5 000 static items along the road and 20 moving balls, against the
// same volumes in Bullet's dynamic-AABB-tree broadphase.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "platform/core/Collider.h"
#include "platform/core/Engine.h"
#include "platform/core/TriggerWorld.h"

#ifdef SUMBALL_HAVE_BULLET
#include <btBulletCollisionCommon.h>
#endif

namespace {

// Times overlap detection on one reproducible scene of boxes and spheres. Map builds the scene and
// NextPosition steers the balls, so both benchmarks start from the same layout and follow the same
// paths frame by frame. BM_TriggerPass runs the engine's own pass over the colliders; the Bullet
// benchmark first copies their bounds into proxies and then keeps the ball proxies in step. In
// both, moving the balls is part of the measured time.
constexpr int kStatics = 5000;
constexpr int kMovers = 20;
constexpr float kRoadLength = 2500.0f;
// 0.2 units a frame, so a ball needs 12,500 frames to cover the whole road.
constexpr float kStep = 12.0f / 60.0f;  // balls roll at 12 units a second

struct Map {
    eng::Engine engine;
    std::vector<eng::GameObject*> items;
    std::vector<eng::GameObject*> movers;

    Map() {
        // The fixed seed gives every Map in a build the same layout. The order of the draws
        // matters too: adding one, or swapping the two loops, moves everything placed after it.
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> lane(-4.0f, 4.0f);
        std::uniform_real_distribution<float> along(0.0f, kRoadLength);
        for (int i = 0; i < kStatics; ++i) {
            eng::GameObject* go = engine.CreateGameObject("item");
            go->transform()->SetPosition({lane(rng), 0.5f, along(rng)});
            // i is a multiple of 3 here, so the turns run 0, 3, 6 and so on up to 87 degrees. This
            // gives 1,667 boxes and leaves 3,333 spheres.
            if (i % 3 == 0) {
                // Gates and obstacles: turned boxes.
                go->transform()->SetEulerAngles({0, float(i % 90), 0});
                go->AddComponent<eng::BoxCollider>()->SetSize({3, 2, 0.5f});
            } else {
                go->AddComponent<eng::SphereCollider>()->SetRadius(0.4f);
            }
            items.push_back(go);
        }
        for (int i = 0; i < kMovers; ++i) {
            eng::GameObject* go = engine.CreateGameObject("ball");
            go->transform()->SetPosition({lane(rng), 0.5f, along(rng)});
            // Only the balls get a Rigidbody; the items have a collider alone.
            go->AddComponent<eng::Rigidbody>();
            go->AddComponent<eng::SphereCollider>()->SetRadius(0.6f);
            movers.push_back(go);
        }
        // Runs one pass over the new volumes here, so the timed loops don't include the first one.
        engine.Triggers().Pass();
    }

    // Computes the next position without applying it. A ball at z = 2499.9 steps past the end and
    // restarts at 0. x is taken from the new z and swings within 3.5 either side, inside the
    // items' 4; its phase grows by 0.05 + 0.2 = 0.25 radians a frame, a full weave in about 25
    // frames.
    eng::Vector3 NextPosition(eng::GameObject* go, int frame) const {
        eng::Vector3 p = go->transform()->GetPosition();
        p.z += kStep;
        if (p.z > kRoadLength) p.z = 0;
        p.x = 3.5f * std::sin(0.05f * float(frame) + p.z);
        return p;
    }
};

void BM_TriggerPass(benchmark::State& state) {
    Map map;
    const int movingStatics = static_cast<int>(state.range(0));
    int frame = 0;
    size_t contacts = 0;
    for (auto _ : state) {
        ++frame;
        for (eng::GameObject* go : map.movers)
            go->transform()->SetPosition(map.NextPosition(go, frame));
        // Animated items (swinging obstacles) are static volumes that move.
        for (int i = 0; i < movingStatics; ++i) {
            // 37 shares no factor with 5,000, so the chosen items are distinct: 100 of them are
            // indices 0, 37, 74 up to 3663, a mix of boxes and spheres. Odd frames push them
            // forward and even frames back, so they don't drift.
            eng::Transform* t = map.items[(i * 37) % kStatics]->transform();
            t->SetPosition(t->GetPosition() +
                           eng::Vector3(0.0f, 0.0f, (frame & 1) ? 0.05f : -0.05f));
        }
        map.engine.Triggers().Pass();
        contacts += map.engine.Triggers().ContactCount();
    }
    benchmark::DoNotOptimize(contacts);
    state.counters["contacts/frame"] = double(contacts) / double(state.iterations());
}
BENCHMARK(BM_TriggerPass)->Arg(0)->Arg(100)->Unit(benchmark::kMicrosecond);

#ifdef SUMBALL_HAVE_BULLET
btVector3 ToBt(const eng::Vector3& v) {
    return {v.x, v.y, v.z};
}

// The same volumes as AABBs in Bullet's dbvt broadphase: statics in its static set, the balls
// moved and their overlapping pairs updated each frame. Bullet stops at bounds; our pass also
// runs the exact shape tests and the enter / exit bookkeeping.
void BM_BulletDbvtBroadphase(benchmark::State& state) {
    Map map;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    auto bounds = [](eng::GameObject* go, btVector3& lo, btVector3& hi) {
        const eng::Vector3 p = go->transform()->GetPosition();
        eng::Vector3 e(0.4f);
        if (auto* box = go->GetComponent<eng::BoxCollider>()) {
            const eng::Quaternion q = go->transform()->GetRotation();
            const eng::Vector3 h = box->GetSize() * 0.5f;
            // Half extents of the upright box enclosing the turned one: each rotated axis adds its
            // absolute components times its half size. For a 3 x 2 x 0.5 box turned 30 degrees, x
            // is 1.5 * 0.866 + 0.25 * 0.5 = 1.42 and z is 1.5 * 0.5 + 0.25 * 0.866 = 0.97.
            e = glm::abs(q * eng::Vec3::right) * h.x + glm::abs(q * eng::Vec3::up) * h.y +
                glm::abs(q * eng::Vec3::forward) * h.z;
        } else if (auto* sphere = go->GetComponent<eng::SphereCollider>()) {
            e = eng::Vector3(sphere->GetRadius());
        }
        lo = ToBt(p - e);
        hi = ToBt(p + e);
    };
    std::vector<btBroadphaseProxy*> movers;
    for (eng::GameObject* go : map.items) {
        btVector3 lo, hi;
        bounds(go, lo, hi);
        // The mask leaves out the static group, so two overlapping items never form a pair.
        broadphase.createProxy(lo, hi, 0, go, btBroadphaseProxy::StaticFilter,
                               btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter,
                               &dispatcher);
    }
    for (eng::GameObject* go : map.movers) {
        btVector3 lo, hi;
        bounds(go, lo, hi);
        // Stored in the order of map.movers, since the loop below matches proxy and ball by index.
        // The full mask lets balls pair with each other as well as with items.
        movers.push_back(broadphase.createProxy(lo, hi, 0, go, btBroadphaseProxy::DefaultFilter,
                                                btBroadphaseProxy::AllFilter, &dispatcher));
    }
    broadphase.calculateOverlappingPairs(&dispatcher);

    int frame = 0;
    size_t pairs = 0;
    for (auto _ : state) {
        ++frame;
        for (size_t i = 0; i < map.movers.size(); ++i) {
            eng::GameObject* go = map.movers[i];
            go->transform()->SetPosition(map.NextPosition(go, frame));
            btVector3 lo, hi;
            bounds(go, lo, hi);
            broadphase.setAabb(movers[i], lo, hi, &dispatcher);
        }
        broadphase.calculateOverlappingPairs(&dispatcher);
        // Counts overlapping bounds, including ball against ball, so this figure need not equal
        // the contacts of BM_TriggerPass.
        pairs += size_t(broadphase.getOverlappingPairCache()->getNumOverlappingPairs());
    }
    benchmark::DoNotOptimize(pairs);
    state.counters["pairs/frame"] = double(pairs) / double(state.iterations());
}
BENCHMARK(BM_BulletDbvtBroadphase)->Unit(benchmark::kMicrosecond);
#endif

}  // namespace
