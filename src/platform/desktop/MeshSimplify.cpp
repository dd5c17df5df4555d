#include "platform/desktop/MeshSimplify.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>

namespace eng {

namespace {

// Vertices of one cell whose normals are further apart than this stay apart (cos 60°), so the
// sharp edges of blocks and letters survive while smooth surfaces merge.
constexpr float kSameSideCos = 0.5f;

struct Cluster {
    Vector3 firstNormal{0.0f};
    Vector3 position{0.0f};
    float reach = 0;  // summed distances from the mesh's centre
    Vector3 normal{0.0f};
    Vector2 uv{0.0f};
    Vector4 color{0.0f};
    float count = 0;
    int32_t nextInCell = -1;
};

}  // namespace

Mesh SimplifyByClusters(const Mesh& mesh, int cells) {
    const Vector3 lo = mesh.BoundsMin(), hi = mesh.BoundsMax();
    const Vector3 size = hi - lo;
    const float longest = std::max({size.x, size.y, size.z});
    if (mesh.indices.empty() || longest <= 0 || cells < 1) return mesh;

    // Every axis with a real extent gets at least two cells so that opposite faces never merge
    // (a flat box would otherwise fold into a sheet).
    std::array<int64_t, 3> dims{};
    Vector3 cellSize;
    for (int a = 0; a < 3; ++a) {
        const float share = size[a] / longest;
        dims[a] =
            share < 0.02f || cells == 1 ? 1 : std::max<int64_t>(2, std::lround(share * cells));
        cellSize[a] = dims[a] > 1 ? size[a] / static_cast<float>(dims[a]) : 1.0f;
    }

    const Vector3 middle = (lo + hi) * 0.5f;
    std::unordered_map<int64_t, int32_t> firstInCell;
    std::vector<Cluster> clusters;
    std::vector<uint32_t> remap(mesh.positions.size());
    for (size_t i = 0; i < mesh.positions.size(); ++i) {
        const Vector3 p = mesh.positions[i];
        const Vector3 n = i < mesh.normals.size() ? mesh.normals[i] : Vec3::up;
        int64_t key = 0;
        for (int a = 0; a < 3; ++a) {
            int64_t c = static_cast<int64_t>(std::floor((p[a] - lo[a]) / cellSize[a]));
            key = key * dims[a] + std::clamp<int64_t>(c, 0, dims[a] - 1);
        }
        auto [head, added] = firstInCell.try_emplace(key, -1);
        int32_t found = -1, last = -1;
        for (int32_t k = head->second; k >= 0; k = clusters[k].nextInCell) {
            if (glm::dot(clusters[k].firstNormal, n) >= kSameSideCos) {
                found = k;
                break;
            }
            last = k;
        }
        if (found < 0) {
            found = static_cast<int32_t>(clusters.size());
            clusters.emplace_back();
            clusters.back().firstNormal = n;
            if (last < 0) {
                head->second = found;
            } else {
                clusters[last].nextInCell = found;
            }
        }
        Cluster& k = clusters[found];
        k.position += p;
        k.reach += glm::length(p - middle);
        k.normal += n;
        if (i < mesh.uvs.size()) k.uv += mesh.uvs[i];
        const Color c = i < mesh.colors.size() ? mesh.colors[i] : Color::white;
        k.color += Vector4(c.r, c.g, c.b, c.a);
        k.count += 1;
        remap[i] = static_cast<uint32_t>(found);
    }

    Mesh out;
    out.name = mesh.name + " (coarse)";
    out.positions.reserve(clusters.size());
    for (const Cluster& k : clusters) {
        // The mean of a curved patch lies under the surface; moved back out to the members'
        // mean distance from the centre, a coarse orb keeps its size instead of shrinking.
        Vector3 p = k.position / k.count;
        const float len0 = glm::length(p - middle);
        if (len0 > 1e-6f) p = middle + (p - middle) * (k.reach / k.count / len0);
        out.positions.push_back(p);
        const float len = glm::length(k.normal);
        out.normals.push_back(len > 1e-6f ? k.normal / len : Vec3::up);
        out.uvs.push_back(k.uv / k.count);
        const Vector4 c = k.color / k.count;
        out.colors.emplace_back(c.x, c.y, c.z, c.w);
    }
    // The same three clusters in the same turning order give the same triangle: keep one.
    std::vector<std::array<uint32_t, 3>> triangles;
    triangles.reserve(mesh.indices.size() / 3);
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        std::array<uint32_t, 3> tri{remap[mesh.indices[t]], remap[mesh.indices[t + 1]],
                                    remap[mesh.indices[t + 2]]};
        if (tri[0] == tri[1] || tri[1] == tri[2] || tri[0] == tri[2]) continue;
        // Merging can fold a triangle over; turned away, it would leave a hole where it is culled.
        const Vector3 was =
            glm::cross(mesh.positions[mesh.indices[t + 1]] - mesh.positions[mesh.indices[t]],
                       mesh.positions[mesh.indices[t + 2]] - mesh.positions[mesh.indices[t]]);
        const Vector3 now = glm::cross(out.positions[tri[1]] - out.positions[tri[0]],
                                       out.positions[tri[2]] - out.positions[tri[0]]);
        if (glm::dot(was, now) <= 0) continue;
        // Rotated so the smallest index leads; the winding stays as it was.
        std::rotate(tri.begin(), std::min_element(tri.begin(), tri.end()), tri.end());
        triangles.push_back(tri);
    }
    std::sort(triangles.begin(), triangles.end());
    triangles.erase(std::unique(triangles.begin(), triangles.end()), triangles.end());
    out.indices.reserve(triangles.size() * 3);
    for (const auto& tri : triangles) out.indices.insert(out.indices.end(), tri.begin(), tri.end());
    return out;
}

}  // namespace eng
