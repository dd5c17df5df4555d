/*
 * Builds triangle meshes for primitive shapes, path ribbons and extruded outlines, and edits
 * existing ones. Builders append vertices through AddVertex, join them by index through AddQuad or
 * direct inserts, and finish with CompleteAttributes, which brings the attribute arrays to one
 * entry per position. Those that lay their grids out the other way call FlipWinding once after
 * their last index. Extrusion takes its cap triangles from TriangulatePolygon, which joins holes
 * to the outline and then clips ears.
 */
#include "platform/core/render/Mesh.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace eng {

namespace {

// Corners go round the edge of the quad. Both triangles share the diagonal a-c and keep the
// direction of a, b, c, d, so the caller's order decides which side faces out.
void AddQuad(Mesh& m, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
}

// Pushes to three arrays together so that one index fits them all; colours are left for
// CompleteAttributes to fill.
uint32_t AddVertex(Mesh& m, Vector3 p, Vector3 n, Vector2 uv) {
    m.positions.push_back(p);
    m.normals.push_back(n);
    m.uvs.push_back(uv);
    return static_cast<uint32_t>(m.positions.size() - 1);
}

// The builders below lay their grids out in the order that reads naturally; this turns their
// triangles so that outer faces wind counter-clockwise as seen by the renderer's camera, the
// convention the box and rounded box follow and the one back-face culling keeps.
void FlipWinding(Mesh& m) {
    // (a, b, c) becomes (a, c, b). A second call would undo the first, so a builder calls it once,
    // after all its indices are in.
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3)
        std::swap(m.indices[t + 1], m.indices[t + 2]);
}

// Positive when b lies counter-clockwise from a; the turn and area tests below read this sign.
float Cross2(Vector2 a, Vector2 b) {
    return a.x * b.y - a.y * b.x;
}

// Shoelace sum, positive for counter-clockwise contours: the unit square (0,0), (1,0), (1,1),
// (0,1) gives (0 + 1 + 1 + 0) / 2 = 1.
float SignedArea(const std::vector<Vector2>& c) {
    float area = 0;
    for (size_t i = 0; i < c.size(); ++i) area += Cross2(c[i], c[(i + 1) % c.size()]);
    return area * 0.5f;
}

// Each segment must have the other's ends strictly on opposite sides. Touching does not count,
// because a hole's bridge ends on a polygon vertex and would otherwise be blocked by that vertex's
// own edges.
bool SegmentsCross(Vector2 a, Vector2 b, Vector2 c, Vector2 d) {
    float d1 = Cross2(b - a, c - a), d2 = Cross2(b - a, d - a);
    float d3 = Cross2(d - c, a - c), d4 = Cross2(d - c, b - c);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

// Expects a counter-clockwise triangle and counts its border as inside.
bool InTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
    return Cross2(b - a, p - a) >= 0 && Cross2(c - b, p - b) >= 0 && Cross2(a - c, p - c) >= 0;
}

// Sphere-like grid of one cube face, used by RoundedBox: `axis` is the face normal.
void RoundedFace(Mesh& m, Vector3 normal, Vector3 uAxis, Vector3 vAxis, Vector3 half, float radius,
                 int divisions) {
    Vector3 inner = glm::max(half - Vector3(radius), Vector3(0.0f));
    uint32_t base = static_cast<uint32_t>(m.positions.size());
    for (int j = 0; j <= divisions; ++j) {
        for (int i = 0; i <= divisions; ++i) {
            float u = static_cast<float>(i) / divisions * 2 - 1;
            float v = static_cast<float>(j) / divisions * 2 - 1;
            // The grid point on the cube face is pulled back to the inner box, then pushed out by
            // radius. With half 1 and radius 0.25 the corner (1,1,1) has core 0.75 and normal
            // 0.577 on each axis, so it lands at about 0.894; points over the flat middle keep the
            // face normal.
            Vector3 onCube = (normal + uAxis * u + vAxis * v) * half;
            Vector3 core = glm::clamp(onCube, -inner, inner);
            Vector3 offset = onCube - core;
            float len = glm::length(offset);
            Vector3 n = len > 1e-6f ? offset / len : normal;
            AddVertex(m, core + n * radius, n, {(u + 1) * 0.5f, (v + 1) * 0.5f});
        }
    }
    int row = divisions + 1;
    for (int j = 0; j < divisions; ++j)
        for (int i = 0; i < divisions; ++i) {
            uint32_t a = base + j * row + i;
            AddQuad(m, a, a + 1, a + row + 1, a + row);
        }
}

}  // namespace

void Mesh::RecalculateNormals() {
    normals.assign(positions.size(), Vector3(0.0f));
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        uint32_t a = indices[t], b = indices[t + 1], c = indices[t + 2];
        // The cross product's length is twice the triangle's area, so larger triangles weigh more
        // in a shared vertex's normal. Vertices used by no triangle, or only by ones without area,
        // end up with the fallback up vector.
        Vector3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (Vector3& n : normals) {
        float len = glm::length(n);
        n = len > 1e-12f ? n / len : Vec3::up;
    }
    MarkChanged();
}

// Normals are rebuilt for the whole mesh when their count is off, so a partial set is discarded.
// Texture coordinates and colours keep what they have and are padded, or cut, to the vertex count.
void Mesh::CompleteAttributes() {
    if (normals.size() != positions.size()) RecalculateNormals();
    uvs.resize(positions.size(), Vector2(0.0f));
    colors.resize(positions.size(), Color::white);
}

void Mesh::Append(const Mesh& other, const Matrix4& transform) {
    uint32_t base = static_cast<uint32_t>(positions.size());
    // The arrays must be full length first, or the appended attributes would land on older
    // vertices that lack them.
    CompleteAttributes();
    // The inverse transpose keeps normals perpendicular under uneven scale: with x scaled by 2,
    // (1,1,0) becomes (0.5,1,0) before it is normalized.
    glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
    for (size_t i = 0; i < other.positions.size(); ++i) {
        positions.push_back(Vector3(transform * Vector4(other.positions[i], 1.0f)));
        Vector3 n = i < other.normals.size() ? other.normals[i] : Vec3::up;
        normals.push_back(glm::normalize(normalMatrix * n));
        uvs.push_back(i < other.uvs.size() ? other.uvs[i] : Vector2(0.0f));
        colors.push_back(i < other.colors.size() ? other.colors[i] : Color::white);
    }
    for (uint32_t index : other.indices) indices.push_back(base + index);
    MarkChanged();
}

void Mesh::SetColor(const Color& color) {
    colors.assign(positions.size(), color);
    MarkChanged();
}

Vector3 Mesh::BoundsMin() const {
    if (positions.empty()) return Vector3(0.0f);
    // Starts from a real vertex, not zero, so a mesh away from the origin gets tight bounds.
    Vector3 lo = positions[0];
    for (const Vector3& p : positions) lo = glm::min(lo, p);
    return lo;
}

Vector3 Mesh::BoundsMax() const {
    if (positions.empty()) return Vector3(0.0f);
    Vector3 hi = positions[0];
    for (const Vector3& p : positions) hi = glm::max(hi, p);
    return hi;
}

std::shared_ptr<Mesh> Mesh::Box(Vector3 size) {
    auto m = std::make_shared<Mesh>();
    m->name = "Box";
    Vector3 h = size * 0.5f;
    // Rows hold normal, u and v, with u × v equal to -normal in all six, which gives the faces a
    // common winding. Each face has its own four corners, 24 in total, because the normals differ
    // where faces meet. For size (2,4,6) the first corner of the +x face is (1,-2,-3).
    const Vector3 faces[6][3] = {
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
        {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
    };
    for (const auto& f : faces) {
        Vector3 n = f[0], u = f[1], v = f[2];
        uint32_t a = AddVertex(*m, (n - u - v) * h, n, {0, 0});
        uint32_t b = AddVertex(*m, (n + u - v) * h, n, {1, 0});
        uint32_t c = AddVertex(*m, (n + u + v) * h, n, {1, 1});
        uint32_t d = AddVertex(*m, (n - u + v) * h, n, {0, 1});
        AddQuad(*m, a, b, c, d);
    }
    m->CompleteAttributes();
    return m;
}

std::shared_ptr<Mesh> Mesh::RoundedBox(Vector3 size, float radius, int segments) {
    Vector3 half = size * 0.5f;
    // Beyond half the smallest side there is no inner box left to round off: a (2,4,6) box allows
    // at most 1.
    radius = std::clamp(radius, 0.0f, std::min({half.x, half.y, half.z}));
    if (radius <= 0.0f) return Box(size);
    auto m = std::make_shared<Mesh>();
    m->name = "RoundedBox";
    // Three segments give 7 divisions, so 8 × 8 = 64 vertices per face. Along a shared edge two
    // faces compute the same points and normals, so shading stays smooth across the seam.
    int divisions = std::max(2, segments * 2 + 1);
    RoundedFace(*m, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}, half, radius, divisions);
    RoundedFace(*m, {-1, 0, 0}, {0, 0, -1}, {0, 1, 0}, half, radius, divisions);
    RoundedFace(*m, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}, half, radius, divisions);
    RoundedFace(*m, {0, -1, 0}, {1, 0, 0}, {0, 0, -1}, half, radius, divisions);
    RoundedFace(*m, {0, 0, 1}, {-1, 0, 0}, {0, 1, 0}, half, radius, divisions);
    RoundedFace(*m, {0, 0, -1}, {1, 0, 0}, {0, 1, 0}, half, radius, divisions);
    m->CompleteAttributes();
    return m;
}

std::shared_ptr<Mesh> Mesh::Sphere(float radius, int segments, int rings) {
    auto m = std::make_shared<Mesh>();
    m->name = "Sphere";
    segments = std::max(3, segments);
    rings = std::max(2, rings);
    for (int r = 0; r <= rings; ++r) {
        float phi = kPi * r / rings;
        // The last column repeats the first one's positions with u = 1 instead of 0, so the
        // texture does not run backwards across the seam. Eight segments and four rings give 9 × 5
        // = 45 vertices.
        for (int s = 0; s <= segments; ++s) {
            float theta = 2 * kPi * s / segments;
            Vector3 n(std::sin(phi) * std::cos(theta), std::cos(phi),
                      std::sin(phi) * std::sin(theta));
            AddVertex(*m, n * radius, n,
                      {static_cast<float>(s) / segments, 1.0f - static_cast<float>(r) / rings});
        }
    }
    int row = segments + 1;
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            uint32_t a = r * row + s;
            // At the poles a ring's vertices coincide, so one triangle of each quad there has no
            // area.
            AddQuad(*m, a, a + 1, a + row + 1, a + row);
        }
    FlipWinding(*m);
    m->CompleteAttributes();
    return m;
}

std::shared_ptr<Mesh> Mesh::Cylinder(float radius, float height, int segments, bool caps) {
    auto m = std::make_shared<Mesh>();
    m->name = "Cylinder";
    segments = std::max(3, segments);
    float h = height * 0.5f;
    for (int s = 0; s <= segments; ++s) {
        float theta = 2 * kPi * s / segments;
        Vector3 n(std::cos(theta), 0, std::sin(theta));
        float u = static_cast<float>(s) / segments;
        AddVertex(*m, n * radius + Vector3(0, -h, 0), n, {u, 0});
        AddVertex(*m, n * radius + Vector3(0, h, 0), n, {u, 1});
    }
    for (int s = 0; s < segments; ++s) {
        // Columns hold bottom then top: a and a + 1 are this column, a + 2 and a + 3 the next.
        uint32_t a = s * 2;
        AddQuad(*m, a, a + 1, a + 3, a + 2);
    }
    if (caps) {
        for (int side = 0; side < 2; ++side) {
            float y = side ? h : -h;
            Vector3 n(0, side ? 1.0f : -1.0f, 0);
            // Caps need their own rim vertices, since their normals point along y while the wall's
            // point outwards.
            uint32_t centre = AddVertex(*m, {0, y, 0}, n, {0.5f, 0.5f});
            uint32_t first = static_cast<uint32_t>(m->positions.size());
            for (int s = 0; s <= segments; ++s) {
                float theta = 2 * kPi * s / segments;
                AddVertex(*m, {std::cos(theta) * radius, y, std::sin(theta) * radius}, n,
                          {0.5f + std::cos(theta) * 0.5f, 0.5f + std::sin(theta) * 0.5f});
            }
            for (int s = 0; s < segments; ++s) {
                // Seen from outside, the angle runs opposite ways round on the two caps, so their
                // index orders are mirrored.
                if (side)
                    m->indices.insert(m->indices.end(), {centre, first + s + 1, first + s});
                else
                    m->indices.insert(m->indices.end(), {centre, first + s, first + s + 1});
            }
        }
    }
    FlipWinding(*m);
    m->CompleteAttributes();
    return m;
}

std::shared_ptr<Mesh> Mesh::Capsule(float radius, float height, int segments, int capRings) {
    auto m = std::make_shared<Mesh>();
    m->name = "Capsule";
    segments = std::max(3, segments);
    capRings = std::max(1, capRings);
    // Height includes both caps: height 2 and radius 0.5 leave 0.5 on either side of the centre. A
    // height below twice the radius gives a plain sphere of that radius, taller than asked.
    float straight = std::max(0.0f, height * 0.5f - radius);
    // Rings from the top pole to the bottom pole; the equator ring is doubled to make the
    // straight part.
    std::vector<std::pair<float, float>> ringList;  // (phi, y offset)
    // Two capRings give six rings, at phi 0, 45, 90, 90, 135 and 180 degrees; the quads between
    // the two 90-degree rings form the straight wall.
    for (int r = 0; r <= capRings; ++r) ringList.push_back({kPi * 0.5f * r / capRings, straight});
    for (int r = 0; r <= capRings; ++r)
        ringList.push_back({kPi * 0.5f + kPi * 0.5f * r / capRings, -straight});
    int row = segments + 1;
    for (size_t r = 0; r < ringList.size(); ++r) {
        auto [phi, offset] = ringList[r];
        for (int s = 0; s <= segments; ++s) {
            float theta = 2 * kPi * s / segments;
            Vector3 n(std::sin(phi) * std::cos(theta), std::cos(phi),
                      std::sin(phi) * std::sin(theta));
            AddVertex(*m, n * radius + Vector3(0, offset, 0), n,
                      {static_cast<float>(s) / segments,
                       1.0f - static_cast<float>(r) / (ringList.size() - 1)});
        }
    }
    for (size_t r = 0; r + 1 < ringList.size(); ++r)
        for (int s = 0; s < segments; ++s) {
            uint32_t a = static_cast<uint32_t>(r * row + s);
            AddQuad(*m, a, a + 1, a + row + 1, a + row);
        }
    FlipWinding(*m);
    m->CompleteAttributes();
    return m;
}

std::shared_ptr<Mesh> Mesh::Plane(float width, float depth, int divisionsX, int divisionsZ) {
    auto m = std::make_shared<Mesh>();
    m->name = "Plane";
    divisionsX = std::max(1, divisionsX);
    divisionsZ = std::max(1, divisionsZ);
    for (int j = 0; j <= divisionsZ; ++j)
        for (int i = 0; i <= divisionsX; ++i) {
            float u = static_cast<float>(i) / divisionsX, v = static_cast<float>(j) / divisionsZ;
            AddVertex(*m, {(u - 0.5f) * width, 0, (v - 0.5f) * depth}, Vec3::up, {u, v});
        }
    int row = divisionsX + 1;
    for (int j = 0; j < divisionsZ; ++j)
        for (int i = 0; i < divisionsX; ++i) {
            uint32_t a = j * row + i;
            AddQuad(*m, a, a + row, a + row + 1, a + 1);
        }
    FlipWinding(*m);
    m->CompleteAttributes();
    return m;
}

std::shared_ptr<Mesh> Mesh::StripAlongPath(const std::vector<Vector3>& points, float width,
                                           Vector3 up) {
    auto m = std::make_shared<Mesh>();
    m->name = "Strip";
    std::vector<Vector3> pts;
    // Points that repeat the last kept one are dropped, because they give no direction to
    // normalize.
    for (const Vector3& p : points)
        if (pts.empty() || glm::length(p - pts.back()) > 1e-5f) pts.push_back(p);
    if (pts.size() < 2) return m;
    Vector3 n = glm::length(up) > 1e-6f ? glm::normalize(up) : Vec3::up;
    float travelled = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        Vector3 dir = i + 1 < pts.size() ? pts[i + 1] - pts[i] : pts[i] - pts[i - 1];
        // An inner point adds two unit directions, so its cross-line splits the bend evenly
        // whatever the segment lengths. The edge vertices stay one width apart, which narrows the
        // ribbon there, to about 0.71 of the width at a right angle.
        if (i > 0 && i + 1 < pts.size())
            dir = glm::normalize(pts[i] - pts[i - 1]) + glm::normalize(pts[i + 1] - pts[i]);
        Vector3 side = glm::cross(n, dir);
        // No side can be derived where the path runs along n or doubles straight back, so a fixed
        // axis stands in.
        side = glm::length(side) > 1e-6f ? glm::normalize(side) : Vec3::right;
        if (i > 0) travelled += glm::length(pts[i] - pts[i - 1]);
        // The texture repeats once per width of length: a strip 10 long and 2 wide ends at v = 5.
        float v = travelled / std::max(width, 1e-6f);
        // Left-handed world: up × forward points right.
        AddVertex(*m, pts[i] - side * width * 0.5f, n, {0, v});
        AddVertex(*m, pts[i] + side * width * 0.5f, n, {1, v});
    }
    for (uint32_t i = 0; i + 1 < pts.size(); ++i) {
        uint32_t a = i * 2;
        AddQuad(*m, a, a + 2, a + 3, a + 1);
    }
    FlipWinding(*m);
    m->CompleteAttributes();
    return m;
}

// Returns index triples into the contours' points laid end to end, counting only contours of three
// points or more. The first contour is the outline and the rest are holes; a first contour that is
// too short gives an empty result.
std::vector<uint32_t> TriangulatePolygon(const std::vector<std::vector<Vector2>>& contoursIn) {
    std::vector<Vector2> all;
    std::vector<std::vector<uint32_t>> contours;
    for (const auto& c : contoursIn) {
        if (c.size() < 3) {
            if (contours.empty() && &c == &contoursIn.front()) return {};
            continue;
        }
        std::vector<uint32_t> idx;
        for (const Vector2& p : c) {
            idx.push_back(static_cast<uint32_t>(all.size()));
            all.push_back(p);
        }
        // Only the index list is reversed, not the points, so results still refer to the caller's
        // order. Bridging and the ear test rely on outline and holes running in opposite
        // directions.
        bool outer = contours.empty();
        // Outer counter-clockwise, holes clockwise.
        if ((SignedArea(c) > 0) != outer) std::reverse(idx.begin(), idx.end());
        contours.push_back(std::move(idx));
    }
    if (contours.empty()) return {};
    std::vector<uint32_t> poly = contours[0];

    // Bridge holes, rightmost first, to the nearest polygon vertex that sees them.
    std::vector<size_t> holes;
    for (size_t h = 1; h < contours.size(); ++h) holes.push_back(h);
    auto maxX = [&](size_t h) {
        float x = -std::numeric_limits<float>::max();
        for (uint32_t i : contours[h]) x = std::max(x, all[i].x);
        return x;
    };
    // A hole further left may have to bridge to one further right, which is part of the polygon by
    // then.
    std::sort(holes.begin(), holes.end(), [&](size_t a, size_t b) { return maxX(a) > maxX(b); });
    std::vector<bool> bridged(contours.size(), false);
    for (size_t h : holes) {
        const auto& hole = contours[h];
        size_t mi = 0;
        for (size_t i = 1; i < hole.size(); ++i)
            if (all[hole[i]].x > all[hole[mi]].x) mi = i;
        Vector2 mp = all[hole[mi]];
        // Nearest vertices come first, so the first unblocked one gives the shortest usable
        // bridge.
        std::vector<size_t> order(poly.size());
        for (size_t i = 0; i < poly.size(); ++i) order[i] = i;
        std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            return glm::length(all[poly[a]] - mp) < glm::length(all[poly[b]] - mp);
        });
        auto blocked = [&](Vector2 a, Vector2 b) {
            auto crossesLoop = [&](const std::vector<uint32_t>& loop) {
                for (size_t i = 0; i < loop.size(); ++i)
                    if (SegmentsCross(a, b, all[loop[i]], all[loop[(i + 1) % loop.size()]]))
                        return true;
                return false;
            };
            // Bridged holes are already part of poly; the others, this one included, are tested on
            // their own.
            if (crossesLoop(poly)) return true;
            for (size_t other = 1; other < contours.size(); ++other)
                if (!bridged[other] && crossesLoop(contours[other])) return true;
            return false;
        };
        size_t chosen = order.front();
        for (size_t candidate : order)
            if (!blocked(mp, all[poly[candidate]])) {
                chosen = candidate;
                break;
            }
        // Walks to the chosen vertex, round the hole from mi back to mi, then on from the chosen
        // vertex again. Both bridge ends appear twice: an outline of 4 and a hole of 4 make 4 + 4
        // + 2 = 10 entries.
        std::vector<uint32_t> merged(poly.begin(), poly.begin() + chosen + 1);
        for (size_t k = 0; k <= hole.size(); ++k) merged.push_back(hole[(mi + k) % hole.size()]);
        merged.insert(merged.end(), poly.begin() + chosen, poly.end());
        poly = std::move(merged);
        bridged[h] = true;
    }

    std::vector<uint32_t> out;
    std::vector<uint32_t> v = poly;
    size_t guard = 0;
    while (v.size() > 3 && guard < v.size() * v.size() + 16) {
        ++guard;
        bool clipped = false;
        for (size_t i = 0; i < v.size(); ++i) {
            // b can be cut off as an ear when the corner turns left and no other vertex lies in
            // the triangle a, b, c. For (0,0), (1,0), (1,1) the cross product is 1, a left turn.
            uint32_t a = v[(i + v.size() - 1) % v.size()], b = v[i], c = v[(i + 1) % v.size()];
            Vector2 pa = all[a], pb = all[b], pc = all[c];
            if (Cross2(pb - pa, pc - pb) <= 1e-12f) continue;  // reflex or flat
            bool inside = false;
            for (uint32_t p : v) {
                if (p == a || p == b || p == c) continue;
                Vector2 pp = all[p];
                // Contours may touch at a point under different indices. InTriangle includes the
                // border, so such a twin of a corner would otherwise block the ear.
                if (pp == pa || pp == pb || pp == pc) continue;
                if (InTriangle(pp, pa, pb, pc)) {
                    inside = true;
                    break;
                }
            }
            if (inside) continue;
            out.insert(out.end(), {a, b, c});
            v.erase(v.begin() + static_cast<long>(i));
            clipped = true;
            break;
        }
        if (!clipped) {
            // Degenerate remainder (collinear runs): drop a flat vertex and go on.
            bool dropped = false;
            for (size_t i = 0; i < v.size(); ++i) {
                Vector2 pa = all[v[(i + v.size() - 1) % v.size()]], pb = all[v[i]],
                        pc = all[v[(i + 1) % v.size()]];
                // (0,0), (1,0), (2,0) has cross product 0: removing the middle point loses no
                // area, so no triangle is written.
                if (std::fabs(Cross2(pb - pa, pc - pb)) <= 1e-12f) {
                    v.erase(v.begin() + static_cast<long>(i));
                    dropped = true;
                    break;
                }
            }
            if (!dropped) break;
        }
    }
    // Three remaining points form a triangle only when they turn left by more than the flat limit.
    if (v.size() == 3 && Cross2(all[v[1]] - all[v[0]], all[v[2]] - all[v[1]]) > 1e-12f)
        out.insert(out.end(), {v[0], v[1], v[2]});
    return out;
}

std::shared_ptr<Mesh> Mesh::ExtrudeOutline(const std::vector<std::vector<Vector2>>& contours,
                                           float depth) {
    auto m = std::make_shared<Mesh>();
    m->name = "Extruded";
    std::vector<Vector2> all;
    std::vector<std::vector<Vector2>> used;
    // Filtering here keeps `all` in step with TriangulatePolygon, which numbers the points of the
    // contours it is given end to end.
    for (const auto& c : contours)
        if (c.size() >= 3) used.push_back(c);
    if (used.empty()) return m;
    for (const auto& c : used) all.insert(all.end(), c.begin(), c.end());
    std::vector<uint32_t> tris = TriangulatePolygon(used);
    Vector2 lo = all[0], hi = all[0];
    for (const Vector2& p : all) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    // Keeps an outline without width or height from dividing by zero. Texture coordinates are
    // relative to the bounds: x = 3 in a range of 2 to 6 gives 0.25.
    Vector2 span = glm::max(hi - lo, Vector2(1e-6f));
    float h = depth * 0.5f;
    // Front face at -z looks towards a camera on -z; back face at +z.
    uint32_t front = static_cast<uint32_t>(m->positions.size());
    for (const Vector2& p : all) AddVertex(*m, {p.x, p.y, -h}, {0, 0, -1}, (p - lo) / span);
    uint32_t back = static_cast<uint32_t>(m->positions.size());
    for (const Vector2& p : all) AddVertex(*m, {p.x, p.y, h}, {0, 0, 1}, (p - lo) / span);
    // The caps face opposite ways, so the front's order is mirrored against the back's;
    // FlipWinding below then turns both.
    for (size_t t = 0; t + 2 < tris.size(); t += 3) {
        m->indices.insert(m->indices.end(),
                          {front + tris[t], front + tris[t + 2], front + tris[t + 1]});
        m->indices.insert(m->indices.end(),
                          {back + tris[t], back + tris[t + 1], back + tris[t + 2]});
    }
    for (const auto& c : used) {
        bool ccw = SignedArea(c) > 0;
        for (size_t i = 0; i < c.size(); ++i) {
            Vector2 a = c[i], b = c[(i + 1) % c.size()];
            Vector2 e = b - a;
            // A repeated point, such as a closing copy of the first, has no edge direction to
            // normalize.
            if (glm::length(e) < 1e-9f) continue;
            // (e.y, -e.x) is the edge turned right, which points out of a counter-clockwise
            // contour: a square's bottom edge (1,0) gives (0,-1). The sign turns the normal round
            // for a clockwise one.
            Vector2 out2 = glm::normalize(Vector2(e.y, -e.x)) * (ccw ? 1.0f : -1.0f);
            if (&c != &used.front()) out2 = -out2;  // holes face into the hole
            Vector3 n(out2, 0);
            // Walls get their own vertices, so the edges between them and the caps stay sharp.
            uint32_t v0 = AddVertex(*m, {a.x, a.y, -h}, n, {0, 0});
            uint32_t v1 = AddVertex(*m, {b.x, b.y, -h}, n, {1, 0});
            uint32_t v2 = AddVertex(*m, {b.x, b.y, h}, n, {1, 1});
            uint32_t v3 = AddVertex(*m, {a.x, a.y, h}, n, {0, 1});
            AddQuad(*m, v0, v1, v2, v3);
        }
    }
    FlipWinding(*m);
    m->CompleteAttributes();
    return m;
}

}  // namespace eng
