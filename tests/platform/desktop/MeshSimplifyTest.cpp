#include <gtest/gtest.h>

#include <cmath>

#include "platform/desktop/MeshSimplify.h"

using namespace eng;

namespace {

// Enclosed volume, positive when faces turn the way the builders turn outer faces (the way the
// renderer keeps when it culls).
float SignedVolume(const Mesh& m) {
    double v = 0;
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3)
        v += glm::dot(m.positions[m.indices[t]],
                      glm::cross(m.positions[m.indices[t + 1]], m.positions[m.indices[t + 2]]));
    return static_cast<float>(v / 6.0);
}

// Every triangle valid and none collapsed; the surface still encloses about the same volume
// the same way round, so nothing turned inside out or fell away.
void ExpectSoundCopy(const Mesh& coarse, const Mesh& source, float volumeTolerance) {
    ASSERT_EQ(coarse.indices.size() % 3, 0u);
    for (uint32_t i : coarse.indices) ASSERT_LT(i, coarse.positions.size());
    for (size_t t = 0; t < coarse.indices.size(); t += 3) {
        EXPECT_NE(coarse.indices[t], coarse.indices[t + 1]);
        EXPECT_NE(coarse.indices[t + 1], coarse.indices[t + 2]);
        EXPECT_NE(coarse.indices[t], coarse.indices[t + 2]);
    }
    const float was = SignedVolume(source), now = SignedVolume(coarse);
    EXPECT_GT(now * was, 0.0f);
    EXPECT_NEAR(now, was, std::fabs(was) * volumeTolerance);
}

}  // namespace

TEST(MeshSimplify, ConvexShapesGetCoarserAndStayClosedAndOutward) {
    struct Case {
        const char* name;
        MeshRef mesh;
        int cells;
        size_t atMost;
        float volumeTolerance;
    };
    const Case cases[] = {
        {"orb", Mesh::Sphere(0.3f, 12, 8), 3, 60, 0.25f},
        // A dozen triangles only ever stand in at a few pixels across.
        {"orb, one cell", Mesh::Sphere(0.3f, 12, 8), 1, 16, 0.65f},
        {"ball", Mesh::Sphere(0.6f, 32, 20), 6, 300, 0.1f},
        {"rounded block", Mesh::RoundedBox({1.2f, 1.2f, 1.2f}, 0.2f, 2), 3, 100, 0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mesh coarse = SimplifyByClusters(*c.mesh, c.cells);
        EXPECT_LE(coarse.TriangleCount(), c.atMost);
        EXPECT_GE(coarse.TriangleCount(), 8u);
        ExpectSoundCopy(coarse, *c.mesh, c.volumeTolerance);
        EXPECT_EQ(coarse.normals.size(), coarse.positions.size());
        EXPECT_EQ(coarse.colors.size(), coarse.positions.size());
        // Still about as big: far objects must not shrink or swell when they switch.
        Vector3 size = coarse.BoundsMax() - coarse.BoundsMin(),
                was = c.mesh->BoundsMax() - c.mesh->BoundsMin();
        for (int a = 0; a < 3; ++a) EXPECT_NEAR(size[a], was[a], was[a] * 0.35f);
    }
}

TEST(MeshSimplify, SharpEdgedBoxesKeepEveryFaceEvenWhenFlat) {
    // A thin panel is much smaller on one axis than the cells; its two sides must not fold
    // together, and the hard edges must keep their own normals.
    for (Vector3 size : {Vector3(1, 1, 1), Vector3(1, 2, 3), Vector3(3, 2.4f, 0.15f)}) {
        SCOPED_TRACE(size.z);
        MeshRef box = Mesh::Box(size);
        Mesh coarse = SimplifyByClusters(*box, 2);
        EXPECT_EQ(coarse.TriangleCount(), 12u);
        ExpectSoundCopy(coarse, *box, 1e-4f);
        for (const Vector3& n : coarse.normals)
            EXPECT_NEAR(std::max({std::fabs(n.x), std::fabs(n.y), std::fabs(n.z)}), 1.0f, 1e-4f);
    }
}

TEST(MeshSimplify, VertexColoursAreAveragedWithinAPart) {
    MeshRef orb = Mesh::Sphere(1.0f, 16, 12);
    orb->CompleteAttributes();
    for (size_t i = 0; i < orb->positions.size(); ++i)
        orb->colors[i] = orb->positions[i].y > 0 ? Color(1, 0, 0, 1) : Color(0, 0, 1, 1);
    Mesh coarse = SimplifyByClusters(*orb, 4);
    for (size_t i = 0; i < coarse.positions.size(); ++i) {
        if (coarse.positions[i].y > 0.5f) {
            EXPECT_GT(coarse.colors[i].r, 0.9f);
        }
        if (coarse.positions[i].y < -0.5f) {
            EXPECT_GT(coarse.colors[i].b, 0.9f);
        }
    }
}

TEST(MeshSimplify, EmptyOrFlatPointMeshesComeBackUnchanged) {
    Mesh empty;
    EXPECT_EQ(SimplifyByClusters(empty, 3).TriangleCount(), 0u);
    Mesh point;
    point.positions = {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}};
    point.indices = {0, 1, 2};
    EXPECT_EQ(SimplifyByClusters(point, 3).indices, point.indices);
}
