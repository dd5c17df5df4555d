#pragma once

#include <cstddef>
#include <vector>

#include "platform/core/Math.h"

namespace eng {

enum class PathType { CatmullRom, CubicBezier };

// A curve through waypoints, sampled into an arc-length table so that a position can be asked
// for by the fraction of the length travelled (constant speed) or by the raw curve parameter.
//
// Catmull-Rom: uniform, tension 1/2; each end's tangent comes from its neighbour (a mirrored
// phantom point), so the curve leaves the first point heading for the second.
// Cubic Bézier: points are [P0, W1, Ca1, Cb1, W2, Ca2, Cb2, ...]: the segment from the previous
// waypoint P to W is the cubic (P, Ca, Cb, W). A trailing incomplete triple is ignored.
//
// The raw parameter u runs 0..1 with every segment taking an equal share.
class Path {
public:
    Path() = default;
    Path(PathType type, std::vector<Vector3> points, int resolution = 10);

    PathType Type() const { return type; }
    // Waypoints the curve passes through (for Bézier the segment ends, without control points).
    std::vector<Vector3> Waypoints() const;
    int SegmentCount() const { return segments; }
    float Length() const { return length; }

    Vector3 PointAtRaw(float u) const;
    // Raw parameter at the given fraction (0..1) of the length.
    float RawAtPercentage(float percentage) const;
    // Point at the given fraction of the length. It lies on the chain of table samples, so equal
    // steps of the fraction are exactly equal distances however unevenly the waypoints are
    // spaced (the curve's own parameter speed varies a lot between samples on such paths).
    Vector3 PointAtPercentage(float percentage) const;
    // Both at once (one table search). A tween asks for points a step apart, frame after frame:
    // `hint`, when given, keeps where the last search ended, and the search looks there and one
    // interval on before it looks through the whole table. The answer is the same either way.
    void SampleAtPercentage(float percentage, Vector3* point, float* raw,
                            size_t* hint = nullptr) const;

private:
    // The first table entry past 0 not below `target` (the last entry when all are below).
    size_t EntryNotBelow(float target, size_t* hint) const;

    PathType type = PathType::CatmullRom;
    // Catmull-Rom: the waypoints with a phantom point at each end. Bézier: P0 then the triples.
    std::vector<Vector3> points;
    int segments = 0;
    float length = 0.0f;
    // Cumulative chord length at each of the evenly spaced raw-parameter samples, and the
    // samples themselves.
    std::vector<float> table;
    std::vector<Vector3> samplePoints;
};

}  // namespace eng
