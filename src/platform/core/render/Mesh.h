#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Math.h"

namespace eng {

// Triangle mesh in the object's local space. Meshes are shared between renderers (one road
// piece mesh for every piece); whoever edits one after it was first drawn calls MarkChanged so
// the renderer uploads it again. Colours are per vertex and multiply the material colour; an
// empty colour list means white.
struct Mesh {
    std::string name;
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<Vector2> uvs;
    std::vector<Color> colors;
    std::vector<uint32_t> indices;

    size_t TriangleCount() const { return indices.size() / 3; }
    uint64_t Version() const { return version; }
    void MarkChanged() { ++version; }
    // Smooth normals from the triangles (area weighted).
    void RecalculateNormals();
    // Fills missing normals / uvs / colours so that every list has one entry per position.
    void CompleteAttributes();
    // Appends another mesh, carried through `transform` (normals with its inverse transpose).
    void Append(const Mesh& other, const Matrix4& transform = Matrix4(1.0f));
    // Sets every vertex colour.
    void SetColor(const Color& color);
    Vector3 BoundsMin() const;
    Vector3 BoundsMax() const;

    // Builders. Sizes are full extents; every shape is centred on the origin unless it says so.
    static std::shared_ptr<Mesh> Box(Vector3 size);
    static std::shared_ptr<Mesh> RoundedBox(Vector3 size, float radius, int segments = 3);
    static std::shared_ptr<Mesh> Sphere(float radius, int segments = 24, int rings = 16);
    // Axis along y.
    static std::shared_ptr<Mesh> Cylinder(float radius, float height, int segments = 24,
                                          bool caps = true);
    // Axis along y; height includes the two half-sphere ends.
    static std::shared_ptr<Mesh> Capsule(float radius, float height, int segments = 20,
                                         int capRings = 6);
    // Flat on y = 0, facing up, subdivided so that fog and lighting vary smoothly over it.
    static std::shared_ptr<Mesh> Plane(float width, float depth, int divisionsX = 1,
                                       int divisionsZ = 1);
    // A flat ribbon through the points (in order), `width` wide, its face normal along `up`.
    // The v texture coordinate grows with the distance travelled, so a striped texture stays in
    // proportion on curves. Fewer than two distinct points give an empty mesh.
    static std::shared_ptr<Mesh> StripAlongPath(const std::vector<Vector3>& points, float width,
                                                Vector3 up = Vec3::up);
    // A flat 2D shape in the x-y plane (outer contour plus holes, any winding) extruded along z
    // from -depth/2 to +depth/2, with front, back and side faces. Self-crossing contours are not
    // supported; a contour with fewer than 3 points is skipped.
    static std::shared_ptr<Mesh> ExtrudeOutline(const std::vector<std::vector<Vector2>>& contours,
                                                float depth);

private:
    uint64_t version = 1;
};

using MeshRef = std::shared_ptr<Mesh>;

// Triangulates a simple polygon with holes (ear clipping after bridging every hole into the
// outer contour). Returns indices into the concatenation of the contours, counter-clockwise.
// The first contour is the outer one.
std::vector<uint32_t> TriangulatePolygon(const std::vector<std::vector<Vector2>>& contours);

}  // namespace eng
