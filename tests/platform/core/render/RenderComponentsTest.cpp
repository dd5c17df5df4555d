#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/core/render/Camera.h"
#include "platform/core/render/Mesh.h"
#include "platform/core/render/MeshRenderer.h"
#include "platform/core/render/ParticleSystem.h"
#include "platform/core/render/RenderSettings.h"
#include "platform/core/render/RenderWorld.h"
#include "platform/core/render/TrailRenderer.h"

namespace eng {
namespace {

float TriangleArea2D(const std::vector<Vector2>& pts, const std::vector<uint32_t>& tris) {
    float area = 0;
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        Vector2 a = pts[tris[i]], b = pts[tris[i + 1]], c = pts[tris[i + 2]];
        area += std::fabs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) * 0.5f;
    }
    return area;
}

std::vector<Vector2> Square(float x, float y, float size, bool clockwise) {
    std::vector<Vector2> s = {{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}};
    if (clockwise) std::reverse(s.begin(), s.end());
    return s;
}

TEST(Triangulation, CoversExactlyTheShapeMinusItsHoles) {
    struct Case {
        const char* name;
        std::vector<std::vector<Vector2>> contours;
        float area;
    };
    // An L (concave), a square with one hole, a square with two holes given in either winding
    // (the letter B's shape), and an "E" comb.
    const std::vector<Case> cases = {
        {"L", {{{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}}}, 5},
        {"one hole", {Square(0, 0, 4, false), Square(1, 1, 2, false)}, 12},
        {"two holes",
         {Square(0, 0, 6, true), Square(1, 1, 1.5f, false), Square(3.5f, 3.5f, 1.5f, true)},
         31.5f},
        {"comb",
         {{{0, 0},
           {3, 0},
           {3, 1},
           {1, 1},
           {1, 2},
           {3, 2},
           {3, 3},
           {1, 3},
           {1, 4},
           {3, 4},
           {3, 5},
           {0, 5}}},
         11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Vector2> all;
        for (const auto& contour : c.contours)
            all.insert(all.end(), contour.begin(), contour.end());
        std::vector<uint32_t> tris = TriangulatePolygon(c.contours);
        ASSERT_EQ(tris.size() % 3, 0u);
        for (uint32_t i : tris) ASSERT_LT(i, all.size());
        EXPECT_NEAR(TriangleArea2D(all, tris), c.area, 1e-3f);
    }
}

TEST(MeshBuilders, ProduceValidClosedGeometry) {
    struct Case {
        const char* name;
        std::function<MeshRef()> make;
        Vector3 extent;
    };
    const std::vector<Case> cases = {
        {"box",
         [] {
             return Mesh::Box({2, 4, 6});
         },
         {2, 4, 6}},
        {"rounded box",
         [] {
             return Mesh::RoundedBox({2, 4, 6}, 0.5f);
         },
         {2, 4, 6}},
        {"sphere", [] { return Mesh::Sphere(1.5f); }, {3, 3, 3}},
        {"cylinder", [] { return Mesh::Cylinder(1, 3); }, {2, 3, 2}},
        {"capsule", [] { return Mesh::Capsule(0.5f, 3); }, {1, 3, 1}},
        {"plane", [] { return Mesh::Plane(4, 8, 3, 5); }, {4, 0, 8}},
        {"extruded ring",
         [] {
             return Mesh::ExtrudeOutline({Square(-1, -1, 2, false), Square(-0.5f, -0.5f, 1, false)},
                                         0.4f);
         },
         {2, 2, 0.4f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeshRef m = c.make();
        ASSERT_FALSE(m->indices.empty());
        ASSERT_EQ(m->indices.size() % 3, 0u);
        ASSERT_EQ(m->normals.size(), m->positions.size());
        ASSERT_EQ(m->uvs.size(), m->positions.size());
        for (uint32_t i : m->indices) ASSERT_LT(i, m->positions.size());
        for (const Vector3& n : m->normals) ASSERT_NEAR(glm::length(n), 1.0f, 1e-3f);
        Vector3 size = m->BoundsMax() - m->BoundsMin();
        EXPECT_NEAR(size.x, c.extent.x, 1e-3f);
        EXPECT_NEAR(size.y, c.extent.y, 1e-3f);
        EXPECT_NEAR(size.z, c.extent.z, 1e-3f);
    }
}

TEST(MeshBuilders, StripFollowsThePathAtItsWidthAndSkipsRepeatedPoints) {
    MeshRef strip = Mesh::StripAlongPath({{0, 0, 0}, {0, 0, 0}, {0, 0, 10}, {10, 0, 20}}, 4);
    ASSERT_EQ(strip->positions.size(), 6u);  // the repeated point adds nothing
    EXPECT_EQ(strip->TriangleCount(), 4u);
    // Across the first point, the road is 4 wide, with the left edge at -x (the world's right is
    // +x).
    EXPECT_NEAR(glm::distance(strip->positions[0], strip->positions[1]), 4.0f, 1e-4f);
    EXPECT_LT(strip->positions[0].x, strip->positions[1].x);
    EXPECT_TRUE(Mesh::StripAlongPath({{1, 2, 3}, {1, 2, 3}}, 2)->indices.empty());
}

TEST(MeshBuilders, StripFacesItsUpSoTheOtherSideIsCulled) {
    // A road's underside is the same strip laid facing down: its triangles must turn with it, or
    // culling would drop it where it should show and keep it where the road hides it.
    const std::vector<Vector3> path = {{0, 0, 0}, {0, 0, 10}, {6, 0, 20}};
    auto facing = [](const Mesh& m, size_t t) {
        const Vector3& a = m.positions[m.indices[t]];
        const Vector3& b = m.positions[m.indices[t + 1]];
        const Vector3& c = m.positions[m.indices[t + 2]];
        return glm::normalize(glm::cross(b - a, c - a));
    };
    const MeshRef top = Mesh::StripAlongPath(path, 4);
    const MeshRef under = Mesh::StripAlongPath(path, 4, -Vec3::up);
    ASSERT_EQ(top->indices.size(), under->indices.size());
    for (size_t t = 0; t < top->indices.size(); t += 3) {
        SCOPED_TRACE(t / 3);
        EXPECT_EQ(under->normals[under->indices[t]], -Vec3::up);
        // The winding's normal is the opposite of the top's: the faces seen from above are the
        // ones seen from below on the other.
        EXPECT_NEAR(glm::dot(facing(*top, t), facing(*under, t)), -1.0f, 1e-4f);
    }
}

TEST(CameraProjection, ScreenPointsAndRaysAgree) {
    Engine engine;
    GameObject* go = engine.CreateGameObject("Camera");
    auto* camera = go->AddComponent<Camera>();
    go->transform()->SetPosition({1, 5, -10});
    go->transform()->LookAt({0, 0, 10});
    const Vector2 screen(540, 960);
    // The point looked at is in the middle of the screen, in front of the camera.
    Vector3 centre = camera->WorldToScreenPoint({0, 0, 10}, screen);
    EXPECT_NEAR(centre.x, 270, 0.5f);
    EXPECT_NEAR(centre.y, 480, 0.5f);
    EXPECT_GT(centre.z, 0);
    // A point to the world's right shows right of centre, one above shows higher.
    EXPECT_GT(camera->WorldToScreenPoint({3, 0, 10}, screen).x, centre.x);
    EXPECT_GT(camera->WorldToScreenPoint({0, 3, 10}, screen).y, centre.y);
    // The ray through a pixel passes through the world point drawn there.
    Vector3 target(2, 1, 12);
    Vector3 px = camera->WorldToScreenPoint(target, screen);
    Ray ray = camera->ScreenPointToRay({px.x, px.y}, screen);
    Vector3 toTarget = glm::normalize(target - ray.origin);
    EXPECT_NEAR(glm::dot(toTarget, ray.direction), 1.0f, 1e-4f);
}

TEST(MainCamera, PrefersTheTaggedEnabledCamera) {
    Engine engine;
    auto* first = engine.CreateGameObject("A")->AddComponent<Camera>();
    auto* tagged = engine.CreateGameObject("B")->AddComponent<Camera>();
    tagged->gameObject()->SetTag("MainCamera");
    EXPECT_EQ(Camera::Main(engine), tagged);
    tagged->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::Main(engine), first);
    first->SetEnabled(false);
    EXPECT_EQ(Camera::Main(engine), nullptr);
}

TEST(RenderWorldRegistry, KeepsEnableOrderThroughManyRemovals) {
    Engine engine;
    auto look = Material::Create("m", Color::white);
    std::vector<MeshRenderer*> all;
    for (int i = 0; i < 300; ++i)
        all.push_back(engine.CreateGameObject("Part")->AddComponent<MeshRenderer>(
            Mesh::Box({1, 1, 1}), look));
    std::vector<MeshRenderer*> kept;
    for (size_t i = 0; i < all.size(); ++i) {
        if (i % 3 == 0)
            all[i]->SetEnabled(false);  // enough holes to compact on the way
        else
            kept.push_back(all[i]);
    }
    EXPECT_EQ(RenderWorld::Of(engine).MeshRenderers(), kept);
    all[0]->SetEnabled(true);  // back at the end of the order
    kept.push_back(all[0]);
    all[1]->SetEnabled(false);
    kept.erase(kept.begin());
    EXPECT_EQ(RenderWorld::Of(engine).MeshRenderers(), kept);
}

TEST(RenderWorldRegistry, HoldsOnlyLiveEnabledRenderers) {
    Engine engine;
    GameObject* go = engine.CreateGameObject("Orb");
    auto* r = go->AddComponent<MeshRenderer>(Mesh::Sphere(1), Material::Create("m", Color::white));
    auto* sparks = go->AddComponent<ParticleSystem>();
    // Read afresh each time, as the renderer does each frame: removals leave holes until then.
    auto meshes = [&engine] { return RenderWorld::Of(engine).MeshRenderers(); };
    const auto& emitters = RenderWorld::Of(engine).ParticleSystems();
    EXPECT_EQ(meshes(), std::vector<MeshRenderer*>{r});
    EXPECT_EQ(emitters.size(), 1u);
    go->SetActive(false);
    EXPECT_TRUE(meshes().empty());
    EXPECT_TRUE(emitters.empty());
    go->SetActive(true);
    EXPECT_EQ(meshes(), std::vector<MeshRenderer*>{r});
    EXPECT_EQ(emitters.size(), 1u);
    sparks->SetEnabled(false);
    EXPECT_TRUE(emitters.empty());
    sparks->SetEnabled(true);
    EXPECT_EQ(emitters.size(), 1u);
    engine.Destroy(go);
    engine.Tick(1.0f / 60);
    EXPECT_TRUE(meshes().empty());
    EXPECT_TRUE(emitters.empty());
}

TEST(FogAmount, FollowsItsMode) {
    RenderSettings s;
    s.fog = true;
    s.fogStartDistance = 10;
    s.fogEndDistance = 30;
    s.fogDensity = 0.1f;
    struct Case {
        FogMode mode;
        float distance, expected;
    };
    const Case cases[] = {
        {FogMode::Linear, 5, 0},
        {FogMode::Linear, 20, 0.5f},
        {FogMode::Linear, 40, 1},
        {FogMode::Exponential, 10, 1 - std::exp(-1.0f)},
        {FogMode::ExponentialSquared, 10, 1 - std::exp(-1.0f)},
    };
    for (const Case& c : cases) {
        s.fogMode = c.mode;
        EXPECT_NEAR(s.FogAmount(c.distance), c.expected, 1e-5f)
            << static_cast<int>(c.mode) << " at " << c.distance;
    }
    s.fog = false;
    EXPECT_EQ(s.FogAmount(100), 0.0f);
}

TEST(Trail, KeepsTheLastSecondsOfMovementAndClears) {
    Engine engine;
    GameObject* ball = engine.CreateGameObject("Ball");
    auto* trail = ball->AddComponent<TrailRenderer>();
    trail->time = 0.5f;
    trail->minVertexDistance = 0.1f;
    for (int i = 0; i < 60; ++i) {
        ball->transform()->SetPosition({0, 0, i * 0.5f});
        engine.Tick(1.0f / 60);
    }
    const auto& pts = trail->Points();
    ASSERT_GE(pts.size(), 2u);
    EXPECT_LE(pts.size(), 32u);  // half a second at 60 frames
    EXPECT_FLOAT_EQ(pts.back().position.z, 59 * 0.5f);
    EXPECT_LE(trail->Now() - pts.front().time, 0.5 + 1e-6);
    // Standing still adds no points: the newest one just follows the object.
    size_t before = pts.size();
    for (int i = 0; i < 5; ++i) engine.Tick(1.0f / 60);
    EXPECT_LE(pts.size(), before);
    trail->Clear();
    EXPECT_TRUE(pts.empty());
}

}  // namespace
}  // namespace eng
