/*
 * Turns a path of points into a vertex-coloured road slab and hangs it in the scene in pieces.
 * DressRoad resamples the whole path at one-unit steps, cuts it into runs and hands each run to
 * BuildRoadMesh. There each pair of neighbouring points becomes eight flat quads: the top, three
 * faces for the kerb on either side, and the underside. RightOf gives the sideways direction the
 * corners are measured along, and Quad writes the vertices and settles their winding.
 */
#include "presentation/art/RoadArt.h"

#include <cmath>
#include <memory>

#include "platform/core/GameObject.h"
#include "presentation/art/ArtKit.h"
#include "presentation/art/ArtPalette.h"

namespace {

using eng::Color;
using eng::Vector3;

// Drops the height, so the cross-section stays level on a slope: (0, 5, 2) gives (1, 0, 0). A zero
// or vertical direction has no sideways part and falls back to +X.
Vector3 RightOf(Vector3 forward) {
    Vector3 r(forward.z, 0.0f, -forward.x);
    const float len = glm::length(r);
    return len > 1e-6f ? r / len : Vector3(1, 0, 0);
}

// Adds one quad of corners a, b, c, d (in order round its edge) facing `outward`, wound the way
// the renderer draws front faces (clockwise seen from outside), with its own flat normal and
// colour so that bands keep hard edges.
void Quad(eng::Mesh& m, Vector3 a, Vector3 b, Vector3 c, Vector3 d, Color color, Vector3 outward) {
    const Vector3 cross = glm::cross(b - a, d - a);
    // Callers may list the corners either way round, since the sign against `outward` picks the
    // index order. The mirrored kerb faces rely on this.
    const bool flip = glm::dot(cross, outward) > 0.0f;
    const float len = glm::length(outward);
    const Vector3 n = len > 1e-9f ? outward / len : Vector3(0, 1, 0);
    const auto base = static_cast<uint32_t>(m.positions.size());
    for (const Vector3& p : {a, b, c, d}) {
        m.positions.push_back(p);
        m.normals.push_back(n);
        m.colors.push_back(color);
    }
    m.uvs.insert(m.uvs.end(), {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    if (flip)
        m.indices.insert(m.indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
    else
        m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

}  // namespace

namespace RoadArt {

Style MainRoad() {
    Style s;
    s.top = ArtPalette::roadTop;
    s.topAlt = ArtPalette::roadTopAlt;
    s.side = ArtPalette::roadSide;
    s.under = ArtPalette::roadUnder;
    s.curb = ArtPalette::roadCurb;
    s.curbAlt = ArtPalette::roadCurbAlt;
    return s;
}

Style SideRoad() {
    Style s = MainRoad();
    s.width = 3.6f;
    s.top = ArtPalette::sideRoadTop;
    s.topAlt = ArtPalette::sideRoadTopAlt;
    s.curb = ArtPalette::sideRoadCurb;
    s.bandLength = 2.0f;
    return s;
}

std::vector<Vector3> Resample(const std::vector<Vector3>& path, float spacing) {
    std::vector<Vector3> out;
    if (path.empty() || spacing <= 0.0f) return out;
    out.push_back(path.front());
    // Distance walked since the last point put out, kept across corners. With spacing 1 and two
    // legs of 2.5, the first leg gives points at 1 and 2 and carries 0.5, so the second starts 0.5
    // in, which is 3 along the path.
    float carried = 0.0f;
    for (size_t i = 1; i < path.size(); ++i) {
        const Vector3 a = path[i - 1];
        const Vector3 b = path[i];
        const float len = glm::length(b - a);
        if (len < 1e-5f) continue;
        float at = spacing - carried;
        while (at < len) {
            out.push_back(a + (b - a) * (at / len));
            at += spacing;
        }
        carried = len - (at - spacing);
    }
    // The last gap may be shorter than the spacing; the tolerance avoids doubling an end that a
    // step has already reached.
    if (glm::length(path.back() - out.back()) > 1e-4f) out.push_back(path.back());
    return out;
}

eng::MeshRef BuildRoadMesh(const std::vector<Vector3>& path, const Style& style) {
    auto m = std::make_shared<eng::Mesh>();
    m->name = "road";
    const std::vector<Vector3> points = Resample(path, 1.0f);
    if (points.size() < 2) return m;
    // Each point's right, from the directions of travel on both sides of it.
    std::vector<Vector3> right(points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        // Spans both neighbours, or the only one at either end. Segments share this value at their
        // common point, so their edges meet on bends.
        const Vector3 ahead =
            points[std::min(i + 1, points.size() - 1)] - points[i > 0 ? i - 1 : 0];
        right[i] = RightOf(ahead);
    }
    const float half = style.width * 0.5f;
    const float inner = half - style.curbWidth;
    const Vector3 up(0, 1, 0);
    float travelled = 0.0f;
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const Vector3 p0 = points[i], p1 = points[i + 1];
        const Vector3 r0 = right[i], r1 = right[i + 1];
        const float len = glm::length(p1 - p0);
        // Judged at the segment's middle: with bands of 3, middles 0.5 to 2.5 give 0 (plain), 3.5
        // to 5.5 give 1 (alternate) and 6.5 gives 2 (plain again).
        const bool band =
            static_cast<int>(std::floor((travelled + len * 0.5f) / style.bandLength)) % 2 == 1;
        travelled += len;
        const Color top = band ? style.topAlt : style.top;
        const Color curb = band ? style.curbAlt : style.curb;
        const Vector3 rm = glm::normalize(r0 + r1);
        // Top between the kerbs.
        Quad(*m, p0 - r0 * inner, p0 + r0 * inner, p1 + r1 * inner, p1 - r1 * inner, top, up);
        for (float side : {-1.0f, 1.0f}) {
            const Vector3 in0 = p0 + r0 * (side * inner), in1 = p1 + r1 * (side * inner);
            const Vector3 out0 = p0 + r0 * (side * half), out1 = p1 + r1 * (side * half);
            const Vector3 h(0, style.curbHeight, 0);
            const Vector3 drop(0, -style.thickness, 0);
            Quad(*m, in0 + h, out0 + h, out1 + h, in1 + h, curb, up);
            Quad(*m, in0, in0 + h, in1 + h, in1, curb, -rm * side);
            Quad(*m, out0 + drop, out1 + drop, out1 + h, out0 + h, style.side, rm * side);
        }
        // Underside, seen from the camera on a raised stretch or a jump.
        Quad(*m, p0 + r0 * half - up * style.thickness, p0 - r0 * half - up * style.thickness,
             p1 - r1 * half - up * style.thickness, p1 + r1 * half - up * style.thickness,
             style.under, -up);
    }
    m->MarkChanged();
    return m;
}

eng::MeshRef BuildRoadMesh(const std::vector<Vector3>& path, float width) {
    Style s = MainRoad();
    s.width = width;
    return BuildRoadMesh(path, s);
}

int DressRoad(eng::GameObject& parent, const std::vector<Vector3>& path, const Style& style,
              float chunkLength, const std::string& name) {
    const std::vector<Vector3> points = Resample(path, 1.0f);
    if (points.size() < 2) return 0;
    // Points lie about one unit apart, so the length doubles as a step count. Each mesh starts its
    // bands afresh, so colours run on across a joint when this is a multiple of twice the band
    // length, as 60 is for bands of 3 or 2.
    const size_t per = std::max<size_t>(2, static_cast<size_t>(chunkLength));
    const bool geometry = ArtCache::Of(parent.GetEngine()).Geometry();
    int pieces = 0;
    // Stops when fewer than two points are left: 151 points in steps of 60 give 0-60, 60-120 and
    // 120-150, three pieces.
    for (size_t first = 0; first + 1 < points.size(); first += per) {
        const size_t last = std::min(points.size() - 1, first + per);
        // One point of overlap on each side keeps the kerbs' corners continuous between pieces.
        std::vector<Vector3> part(points.begin() + static_cast<long>(first),
                                  points.begin() + static_cast<long>(last) + 1);
        // Without geometry the pieces are still added, with empty meshes, so names and count stay
        // the same.
        ArtParts::Add(parent, name + " " + std::to_string(pieces),
                      geometry ? BuildRoadMesh(part, style) : std::make_shared<eng::Mesh>());
        ++pieces;
    }
    return pieces;
}

}  // namespace RoadArt
