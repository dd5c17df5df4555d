#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "SceneFixture.h"
#include "platform/core/Log.h"
#include "platform/core/Path.h"
#include "platform/core/Tween.h"

namespace eng {
namespace {

float Gap(const Vector3& a, const Vector3& b) {
    return glm::distance(a, b);
}

// Gaps from 2 to 10 units with turns and a climb: the curve's own parameter runs several times
// faster through the long segments than through the short ones.
std::vector<Vector3> UnevenRoad() {
    return {{0, 0, 0}, {0, 0, 2}, {1, 0, 8}, {3, 0.5f, 10}, {4, 1, 20}, {2, 1, 23}};
}

TEST(PathSampling, CatmullRomPassesThroughEveryWaypoint) {
    const std::vector<Vector3> pts = {{0, 0, 0}, {1, 0, 0}, {10, 0, 5}, {11, 2, 5}, {30, 0, 0}};
    const Path path(PathType::CatmullRom, pts, 10);
    ASSERT_EQ(path.SegmentCount(), 4);
    for (size_t i = 0; i < pts.size(); ++i)
        EXPECT_LT(Gap(path.PointAtRaw(static_cast<float>(i) / 4.0f), pts[i]), 1e-5f) << i;
    // Tension 1/2 with a mirrored end: the middle of the first segment of a straight line is
    // its midpoint.
    const Path line(PathType::CatmullRom, {{0, 0, 0}, {2, 0, 0}, {4, 0, 0}}, 10);
    EXPECT_LT(Gap(line.PointAtRaw(0.25f), Vector3(1, 0, 0)), 1e-5f);
    EXPECT_NEAR(line.Length(), 4.0f, 1e-4f);
}

TEST(PathSampling, BezierTriplesAreWaypointThenItsTwoControlPoints) {
    const Vector3 p(0, 0, 0), w(6, 0, 0), ca(0, 3, 0), cb(6, 3, 0);
    const Vector3 w2(6, 0, 6), ca2(9, 0, 0), cb2(9, 0, 6);
    const Path path(PathType::CubicBezier, {p, w, ca, cb, w2, ca2, cb2}, 10);
    ASSERT_EQ(path.SegmentCount(), 2);
    // The cubic (P, Ca, Cb, W) at its middle: (P + 3Ca + 3Cb + W) / 8.
    EXPECT_LT(Gap(path.PointAtRaw(0.25f), (p + 3.0f * ca + 3.0f * cb + w) / 8.0f), 1e-5f);
    EXPECT_LT(Gap(path.PointAtRaw(0.5f), w), 1e-5f);
    EXPECT_LT(Gap(path.PointAtRaw(0.75f), (w + 3.0f * ca2 + 3.0f * cb2 + w2) / 8.0f), 1e-5f);
    EXPECT_LT(Gap(path.PointAtRaw(1.0f), w2), 1e-5f);
    EXPECT_EQ(path.Waypoints(), (std::vector<Vector3>{p, w, w2}));
    // A trailing incomplete triple is left out.
    EXPECT_EQ(Path(PathType::CubicBezier, {p, w, ca, cb, w2}, 10).SegmentCount(), 1);
}

TEST(PathSampling, EqualPercentageStepsAreEqualDistances) {
    const Path path(PathType::CatmullRom, UnevenRoad(), 10);
    constexpr int kSteps = 400;
    const float step = path.Length() / kSteps;
    float travelled = 0.0f;
    for (int i = 1; i <= kSteps; ++i) {
        const float gap = glm::distance(path.PointAtPercentage(static_cast<float>(i) / kSteps),
                                        path.PointAtPercentage(static_cast<float>(i - 1) / kSteps));
        travelled += gap;
        ASSERT_NEAR(gap, step, step * 0.02f) << "step " << i;
    }
    EXPECT_NEAR(travelled, path.Length(), path.Length() * 1e-3f);
    // Raw parameter and percentage agree at the ends.
    EXPECT_EQ(path.RawAtPercentage(0.0f), 0.0f);
    EXPECT_EQ(path.RawAtPercentage(1.0f), 1.0f);
    EXPECT_LT(Gap(path.PointAtPercentage(1.0f), UnevenRoad().back()), 1e-5f);
}

// A tween keeps where its last point lay in the table; whatever that is (the same interval, the
// next, far behind or ahead, past the end of the table), the answer is the whole search's to the
// bit, on runs of equal entries (repeated waypoints) too.
TEST(PathSampling, ASearchFromTheLastPlaceAnswersAsAWholeSearch) {
    std::vector<Vector3> road = UnevenRoad();
    road.insert(road.begin() + 3, road[3]);  // a waypoint twice: chords of length 0
    road.insert(road.begin(), road.front());
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<Path> paths = {
        Path(PathType::CatmullRom, road, 10),
        Path(PathType::CubicBezier, {{0, 0, 0}, {6, 0, 0}, {0, 3, 0}, {6, 3, 0}}, 30),
        Path(PathType::CatmullRom, {{0, 0, 0}, {0, 0, inf}, {1, 0, 2}}, 10),
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<float> walk;
    for (int i = 0; i <= 300; ++i) walk.push_back(static_cast<float>(i) / 300.0f);
    for (float f : {0.9f, 0.1f, 0.1f, 0.55f, 0.0f, 1.0f, 1.0f, 0.3f, -1.0f, 2.0f, nan, 0.7f})
        walk.push_back(f);
    for (size_t k = 0; k < paths.size(); ++k) {
        for (size_t start : {size_t{0}, size_t{1}, size_t{1} << 20}) {
            size_t hint = start;
            for (float f : walk) {
                Vector3 p(0.0f), q(0.0f);
                float u = 0.0f, v = 0.0f;
                paths[k].SampleAtPercentage(f, &p, &u);
                paths[k].SampleAtPercentage(f, &q, &v, &hint);
                ASSERT_EQ(std::memcmp(&p, &q, sizeof p), 0) << "path " << k << " at " << f;
                ASSERT_EQ(std::memcmp(&u, &v, sizeof u), 0) << "path " << k << " at " << f;
            }
        }
    }
}

TEST(PathSampling, DegenerateInputs) {
    EXPECT_EQ(Path(PathType::CatmullRom, {}, 10).Length(), 0.0f);
    const Path one(PathType::CatmullRom, {{1, 2, 3}}, 10);
    EXPECT_EQ(one.PointAtPercentage(0.7f), Vector3(1, 2, 3));
    const Path same(PathType::CatmullRom, {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}, 10);
    EXPECT_EQ(same.Length(), 0.0f);
    EXPECT_EQ(same.PointAtPercentage(0.5f), Vector3(1, 1, 1));
}

class PathTweenTest : public test::SceneFixture {
protected:
    Transform* Node(Vector3 at) {
        Transform* t = engine.CreateGameObject("rig")->transform();
        t->SetPosition(at);
        return t;
    }
};

TEST_F(PathTweenTest, SpeedBasedConstantSpeedAlongAnUnevenCatmullRom) {
    Transform* t = Node({0, 0, 0});
    const std::vector<Vector3> road = UnevenRoad();
    constexpr float kSpeed = 15.0f;
    TweenHandle h = Tweens::Path(t, road, kSpeed, PathType::CatmullRom, 10)
                        .SetSpeedBased()
                        .SetEase(Ease::Linear);
    const float length = h.PathLength();
    EXPECT_GT(length, 25.0f);
    Vector3 last = t->GetPosition();
    Step(1);
    EXPECT_NEAR(h.Duration(), length / kSpeed, 1e-4f);
    float slowest = 1e9f, fastest = 0.0f;
    int frames = 0;
    while (h.IsActive() && frames < 10000) {
        const Vector3 now = t->GetPosition();
        const float gap = Gap(now, last);
        if (h.IsActive() && h.ElapsedPercentage() < 1.0f) {
            slowest = std::min(slowest, gap);
            fastest = std::max(fastest, gap);
        }
        last = now;
        Step(1);
        ++frames;
    }
    const float perFrame = kSpeed / 60.0f;
    EXPECT_GT(slowest, perFrame * 0.97f);
    EXPECT_LT(fastest, perFrame * 1.03f);
    EXPECT_LT(Gap(t->GetPosition(), road.back()), 1e-4f);
    EXPECT_NEAR(static_cast<float>(frames + 1) / 60.0f, length / kSpeed, 2.0f / 60.0f);
}

TEST_F(PathTweenTest, StartsFromTheNodeUnlessTheFirstWaypointIsThere) {
    Transform* a = Node({0, 0, 0});
    Transform* b = Node({0, 0, 0});
    TweenHandle fromNode = Tweens::Path(a, {{0, 0, 10}}, 1.0f);
    TweenHandle already = Tweens::Path(b, {{0, 0, 0}, {0, 0, 10}}, 1.0f);
    EXPECT_NEAR(fromNode.PathLength(), 10.0f, 1e-3f);
    EXPECT_NEAR(already.PathLength(), 10.0f, 1e-3f) << "the start is not doubled";
    // Start values are read at the first update: the node moved since the creation.
    a->SetPosition({0, 0, -10});
    Step(1);
    EXPECT_NEAR(fromNode.PathLength(), 20.0f, 1e-3f);
    EXPECT_LT(Gap(fromNode.PathPositionAt(0.0f), Vector3(0, 0, -10)), 1e-5f);
}

TEST_F(PathTweenTest, BezierTweenEndsOnTheLastWaypointNotItsControlPoints) {
    Transform* t = Node({0, 0, 0});
    Tweens::Path(t, {{6, 0, 0}, {0, 3, 0}, {6, 3, 0}}, 0.5f, PathType::CubicBezier, 30)
        .SetEase(Ease::Linear);
    Step(15);
    EXPECT_LT(Gap(t->GetPosition(), Vector3(3, 2.25f, 0)), 0.05f);
    Step(16);
    EXPECT_LT(Gap(t->GetPosition(), Vector3(6, 0, 0)), 1e-5f);
}

// A follower set behind the leader on a Bézier road that carries its own start point: it comes
// straight to that start and then runs on the leader's curve, without a broken triple.
TEST_F(PathTweenTest, BezierRoadWithItsOwnStartIsJoinedFromANodeBehindIt) {
    const std::vector<Vector3> road = {{0, 0, 0},  {6, 0, 12}, {0, 0, 4}, {6, 0, 8},
                                       {0, 0, 24}, {6, 0, 16}, {0, 0, 20}};
    const Path curve(PathType::CubicBezier, road, 30);
    ScopedLogCapture log;
    Transform* t = Node({0, 0, -5});
    TweenHandle h = Tweens::Path(t, road, 1.0f, PathType::CubicBezier, 30).SetEase(Ease::Linear);
    Step(1);
    EXPECT_FALSE(log.Contains("Bezier path"));
    EXPECT_NEAR(h.PathLength(), 5.0f + curve.Length(), 0.05f);
    EXPECT_LT(Gap(h.PathPositionAt(0.0f), Vector3(0, 0, -5)), 1e-4f);
    // Past the lead-in every point of the follower's path is a point of the road's curve.
    const float leadIn = 5.0f / h.PathLength();
    for (float f : {0.5f * leadIn, leadIn, 0.3f, 0.55f, 0.8f, 1.0f}) {
        const Vector3 p = h.PathPositionAt(f);
        if (f <= leadIn) {
            EXPECT_LT(std::abs(p.x) + std::abs(p.y), 1e-3f) << "lead-in at " << f;
            continue;
        }
        const float along = (f * h.PathLength() - 5.0f) / curve.Length();
        EXPECT_LT(Gap(p, curve.PointAtPercentage(along)), 0.05f) << f;
    }
}

TEST_F(PathTweenTest, LookAheadFacesAlongThePathWithStableRoll) {
    Transform* t = Node({0, 0, 0});
    // A climbing left-hand curve: heading changes, the node never rolls.
    Tweens::Path(t, {{0, 0, 10}, {-10, 3, 20}, {-20, 6, 20}}, 2.0f)
        .SetEase(Ease::Linear)
        .SetLookAt(0.01f);
    for (int i = 0; i < 110; ++i) {
        const Vector3 before = t->GetPosition();
        Step(1);
        const Vector3 moved = t->GetPosition() - before;
        EXPECT_NEAR(glm::dot(t->Right(), Vec3::up), 0.0f, 1e-4f) << "roll kept level, frame " << i;
        if (glm::length(moved) > 1e-3f) {
            EXPECT_GT(glm::dot(t->Forward(), glm::normalize(moved)), 0.98f) << "frame " << i;
        }
    }
}

TEST_F(PathTweenTest, NegativeTimeScaleBacksUpToTheStartAndStaysThere) {
    Transform* t = Node({0, 0, 0});
    bool completed = false;
    TweenHandle h = Tweens::Path(t, {{0, 0, 10}, {0, 0, 20}}, 10.0f)
                        .SetSpeedBased()
                        .SetEase(Ease::Linear)
                        .OnComplete([&] { completed = true; });
    Step(60);
    EXPECT_NEAR(t->GetPosition().z, 10.0f, 0.05f);
    h.SetTimeScale(-2.0f);
    Step(60);
    EXPECT_EQ(t->GetPosition(), Vector3(0, 0, 0));
    EXPECT_TRUE(h.IsActive());
    EXPECT_FALSE(completed);
}

TEST_F(PathTweenTest, LocalPathMovesInParentSpace) {
    Transform* parent = Node({100, 0, 0});
    Transform* child = engine.CreateGameObject("child", parent)->transform();
    child->SetLocalPosition({0, 0, 0});
    Tweens::LocalPath(child, {{0, 0, 5}}, 0.25f).SetLookAt(0.05f);
    Step(20);
    EXPECT_LT(Gap(child->GetPosition(), Vector3(100, 0, 5)), 1e-4f);
    EXPECT_GT(glm::dot(child->Forward(), Vec3::forward), 0.999f);
}

TEST_F(PathTweenTest, LocalPathUnderATurnedParentFacesAlongTheParentsAxes) {
    // The heading is worked out in world space and placed as a local rotation: under a parent
    // turned a quarter to the right, a path along the parent's forward faces world +X.
    Transform* parent = Node({100, 0, 0});
    parent->SetEulerAngles({0, 90, 0});
    Transform* child = engine.CreateGameObject("child", parent)->transform();
    child->SetLocalPosition({0, 0, 0});
    Tweens::LocalPath(child, {{0, 0, 5}, {0, 0, 10}}, 1.0f).SetLookAt(0.05f);
    Step(10);
    EXPECT_GT(glm::dot(child->Forward(), Vec3::right), 0.999f);
    EXPECT_GT(glm::dot(child->GetLocalRotation() * Vec3::forward, Vec3::forward), 0.999f);
}

}  // namespace
}  // namespace eng
