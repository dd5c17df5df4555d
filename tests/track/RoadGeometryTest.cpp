#include <gtest/gtest.h>

#include <cmath>

#include "track/RoadGeometry.h"

using eng::Vector3;

namespace {

void ExpectNear(const Vector3& a, const Vector3& b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// Three pieces of 3, 2 and 1 points; each point's z is its position in the whole chain.
std::vector<RoadItemData> ThreePieces() {
    return {{{{0, 0, 0}, {0, 0, 1}, {0, 0, 2}}}, {{{0, 0, 3}, {0, 0, 4}}}, {{{0, 0, 5}}}};
}

}  // namespace

TEST(RoadGetPath, JoinsPiecesFromTheGivenPoint) {
    struct Case {
        int roadIndex, pointIndex;
        std::vector<float> zs;
    };
    const Case cases[] = {
        {0, 0, {0, 1, 2, 3, 4, 5}},
        {0, 2, {2, 3, 4, 5}},
        {1, 1, {4, 5}},
        {2, 0, {5}},
        {1, 5, {5}},
        {3, 0, {}},
        {-1, 0, {}},
    };
    const auto pieces = ThreePieces();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "road " << c.roadIndex << " point " << c.pointIndex);
        const auto points = GetPath(pieces, c.roadIndex, c.pointIndex);
        ASSERT_EQ(points.size(), c.zs.size());
        for (size_t i = 0; i < points.size(); ++i) EXPECT_EQ(points[i].z, c.zs[i]);
    }
}

TEST(RoadGetBeizerPath, ConcatenatesSubPathsKeepingSharedPoints) {
    const std::vector<SubBeizerPath> list = {{{{0, 0, 0}, {0, 0, 3}, {0, 0, 1}, {0, 0, 2}}},
                                             {{{0, 0, 3}, {0, 0, 6}}}};
    const auto points = GetBeizerPath(list);
    ASSERT_EQ(points.size(), 6u);
    EXPECT_EQ(points[3].z, 2);
    EXPECT_EQ(points[4].z, 3);  // repeated, as stored
    EXPECT_TRUE(GetBeizerPath({}).empty());
}

TEST(RoadPathLength, MatchesTheShapeOfTheRoad) {
    // A quarter circle of radius 10 as one Bézier segment (control distance 4/3 tan(22.5°) r).
    const float k = 4.0f / 3.0f * std::tan(eng::kPi / 8) * 10.0f;
    const std::vector<Vector3> quarter = {{0, 0, 0}, {10, 0, 10}, {0, 0, k}, {10 - k, 0, 10}};
    // A circle of radius 20 through 13 Catmull-Rom points (every 15 degrees of a half turn).
    std::vector<Vector3> half;
    for (int i = 0; i <= 12; ++i) {
        const float a = eng::kPi * i / 12.0f;
        half.push_back({20 - 20 * std::cos(a), 0, 20 * std::sin(a)});
    }
    // Even spacing along a straight line must not bend it.
    const std::vector<Vector3> straight = {{0, 0, 0}, {0, 0, 10}, {0, 0, 20}, {0, 0, 32}};
    struct Case {
        const char* name;
        RoadPath path;
        float length, tolerance;
    };
    const Case cases[] = {
        {"bezier quarter", RoadPath::CubicBezier(quarter, 30), 10 * eng::kPi / 2, 0.01f},
        {"catmull half circle", RoadPath::CatmullRom(half, 10), 20 * eng::kPi, 0.05f},
        {"straight", RoadPath::CatmullRom(straight, 10), 32, 1e-3f},
        {"one point", RoadPath::CatmullRom({{1, 2, 3}}, 10), 0, 0},
        {"bezier without a segment", RoadPath::CubicBezier({{0, 0, 0}, {0, 0, 1}}, 10), 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.path.Length(), c.length, c.tolerance);
    }
    // The straight line stays on the line between its ends.
    const RoadPath line = RoadPath::CatmullRom(straight, 10);
    for (const auto& p : line.Samples()) {
        EXPECT_NEAR(p.x, 0, 1e-5f);
        EXPECT_LE(p.z, 32.0001f);
        EXPECT_GE(p.z, -0.0001f);
    }
}

TEST(RoadPathAtDistance, GivesPositionHeadingAndRight) {
    // Straight along +Z for 10, then a right-angle turn towards +X for 10.
    const std::vector<Vector3> bent = {{0, 0, 0}, {0, 0, 10}, {10, 0, 10}};
    const RoadPath path = RoadPath::CatmullRom(bent, 50);
    const auto start = path.AtDistance(0);
    ExpectNear(start.position, {0, 0, 0});
    ExpectNear(start.forward, {0, 0, 1}, 0.05f);
    ExpectNear(start.right, {1, 0, 0}, 0.05f);
    const auto end = path.AtDistance(path.Length());
    ExpectNear(end.position, {10, 0, 10});
    ExpectNear(end.forward, {1, 0, 0}, 0.05f);
    ExpectNear(end.right, {0, 0, -1}, 0.05f);
    // Past either end clamps.
    ExpectNear(path.AtDistance(-5).position, {0, 0, 0});
    ExpectNear(path.AtDistance(1e6f).position, {10, 0, 10});

    // Halfway along a straight Bézier: exactly in the middle, with the control points a third
    // of the way in from each end (arc length, not curve parameter, decides).
    const RoadPath line = RoadPath::CubicBezier({{0, 0, 0}, {0, 0, 30}, {0, 0, 1}, {0, 0, 29}}, 30);
    EXPECT_NEAR(line.Length(), 30, 1e-3f);
    ExpectNear(line.AtDistance(15).position, {0, 0, 15}, 0.05f);
}

TEST(RoadFacing, EulerAnglesFollowTheHeading) {
    ExpectNear(EulerFacing({0, 0, 1}), {0, 0, 0}, 1e-3f);
    ExpectNear(EulerFacing({1, 0, 0}), {0, 90, 0}, 1e-3f);
    ExpectNear(EulerFacing({-1, 0, 0}), {0, 270, 0}, 1e-3f);
    ExpectNear(RightOf({0, 0, -1}), {-1, 0, 0});
}
