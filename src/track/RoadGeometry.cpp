/*
 * Turns road point lists into polylines that can be measured and queried by distance. The point
 * lists are joined first, then Build picks a curve type and samples each segment evenly in the
 * curve parameter, with Add storing each sample and its running length. AtDistance later searches
 * those lengths to turn a distance into a position and a direction. Lengths are sums of straight
 * chords, so a finer resolution changes the measured distance slightly.
 */
#include "track/RoadGeometry.h"

#include <algorithm>
#include <cmath>

using eng::Vector3;

std::vector<Vector3> GetPath(const std::vector<RoadItemData>& roadList, int roadIndex,
                             int pointIndex) {
    std::vector<Vector3> points;
    if (roadIndex < 0 || roadIndex >= static_cast<int>(roadList.size())) return points;
    const auto& first = roadList[roadIndex].listPoint;
    // A pointIndex past this piece's last point adds nothing here, yet the later pieces still
    // follow.
    for (int i = std::max(pointIndex, 0); i < static_cast<int>(first.size()); ++i)
        points.push_back(first[i]);
    for (size_t r = roadIndex + 1; r < roadList.size(); ++r)
        points.insert(points.end(), roadList[r].listPoint.begin(), roadList[r].listPoint.end());
    return points;
}

std::vector<Vector3> GetBeizerPath(const std::vector<SubBeizerPath>& beizerPathList) {
    std::vector<Vector3> points;
    for (const auto& sub : beizerPathList)
        points.insert(points.end(), sub.subPath.begin(), sub.subPath.end());
    return points;
}

// The weights sum to 1, so t = 0 gives p0 and t = 1 gives p1; at t = 0.5 they are 1/8, 3/8, 3/8
// and 1/8.
Vector3 CubicBezierPoint(const Vector3& p0, const Vector3& c0, const Vector3& c1, const Vector3& p1,
                         float t) {
    const float u = 1 - t;
    return u * u * u * p0 + 3 * u * u * t * c0 + 3 * u * t * t * c1 + t * t * t * p1;
}

Vector3 CatmullRomPoint(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3,
                        float t) {
    const float t2 = t * t;
    const float t3 = t2 * t;
    return 0.5f * ((2.0f * p1) + (-p0 + p2) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                   (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t3);
}

void RoadPath::Add(const Vector3& p) {
    // The length goes in first, while samples.back() is still the previous point. Both lists stay
    // equally long and the lengths never decrease, which the binary search in AtDistance relies
    // on.
    lengths.push_back(samples.empty() ? 0.0f : lengths.back() + glm::length(p - samples.back()));
    samples.push_back(p);
}

RoadPath RoadPath::CatmullRom(const std::vector<Vector3>& points, int resolution) {
    RoadPath path;
    const int n = static_cast<int>(points.size());
    if (n < 2) return path;
    // At least one step per segment, or a resolution of 0 would leave only the first point.
    resolution = std::max(resolution, 1);
    path.samples.reserve((n - 1) * resolution + 1);
    path.lengths.reserve((n - 1) * resolution + 1);
    path.Add(points[0]);
    for (int i = 0; i + 1 < n; ++i) {
        // Mirrored phantom points at the two ends give end tangents from the neighbours.
        const Vector3 p0 = i > 0 ? points[i - 1] : 2.0f * points[0] - points[1];
        const Vector3 p3 = i + 2 < n ? points[i + 2] : 2.0f * points[n - 1] - points[n - 2];
        // Starts at 1 because the previous segment's last sample is already this one's start; 4
        // points at resolution 10 give 31 samples.
        for (int s = 1; s <= resolution; ++s)
            path.Add(CatmullRomPoint(p0, points[i], points[i + 1], p3,
                                     static_cast<float>(s) / resolution));
    }
    return path;
}

RoadPath RoadPath::CubicBezier(const std::vector<Vector3>& points, int resolution) {
    RoadPath path;
    // One start point plus three per segment: 7 points make 2 segments, and so do 9.
    const int segments = points.empty() ? 0 : static_cast<int>(points.size() - 1) / 3;
    if (segments < 1) return path;
    resolution = std::max(resolution, 1);
    path.samples.reserve(segments * resolution + 1);
    path.lengths.reserve(segments * resolution + 1);
    path.Add(points[0]);
    for (int k = 0; k < segments; ++k) {
        // The start is the previous segment's end point: segment 0 runs from points[0] to
        // points[1], segment 1 from points[1] to points[4] with controls 5 and 6.
        const Vector3& from = points[3 * k == 0 ? 0 : 3 * k - 2];
        const Vector3& to = points[3 * k + 1];
        const Vector3& c0 = points[3 * k + 2];
        const Vector3& c1 = points[3 * k + 3];
        for (int s = 1; s <= resolution; ++s)
            path.Add(CubicBezierPoint(from, c0, c1, to, static_cast<float>(s) / resolution));
    }
    return path;
}

RoadPath RoadPath::Build(RoadPathType type, const std::vector<Vector3>& points, int resolution) {
    return type == RoadPathType::CatmullRom ? CatmullRom(points, resolution)
                                            : CubicBezier(points, resolution);
}

RoadPath::Pose RoadPath::AtDistance(float distance) const {
    Pose pose;
    if (samples.empty()) return pose;
    if (samples.size() == 1) {
        pose.position = samples[0];
        return pose;
    }
    const float d = std::clamp(distance, 0.0f, Length());
    // First sample whose cumulative length reaches d; the chord before it holds d.
    size_t i = std::lower_bound(lengths.begin(), lengths.end(), d) - lengths.begin();
    // Distance 0 finds sample 0, which has no chord before it, so the index is raised to 1.
    i = std::clamp<size_t>(i, 1, samples.size() - 1);
    const float chord = lengths[i] - lengths[i - 1];
    // With lengths 0, 10, 20 and d = 15, i is 2 and t is 0.5.
    const float t = chord > 0 ? (d - lengths[i - 1]) / chord : 0.0f;
    pose.position = samples[i - 1] + (samples[i] - samples[i - 1]) * t;
    // A zero-length chord (a repeated point) has no direction: look for the nearest real one.
    Vector3 dir(0, 0, 0);
    for (size_t k = i; k < samples.size() && glm::length(dir) < 1e-6f; ++k)
        dir = samples[k] - samples[k - 1];
    // Only reached without a direction when all chords from i onward are too short; stopping at k
    // = 1 keeps k - 1 in range. If this fails too, the pose keeps its default forward.
    for (size_t k = i; k >= 1 && glm::length(dir) < 1e-6f; --k) dir = samples[k] - samples[k - 1];
    if (glm::length(dir) >= 1e-6f) pose.forward = glm::normalize(dir);
    pose.right = RightOf(pose.forward);
    return pose;
}

Vector3 RightOf(const Vector3& forward) {
    Vector3 r = glm::cross(eng::Vec3::up, forward);
    r.y = 0;
    // A vertical direction has no horizontal right, and normalizing a zero vector would give NaN.
    if (glm::length(r) < 1e-6f) return eng::Vec3::right;
    return glm::normalize(r);
}

Vector3 EulerFacing(const Vector3& forward) {
    return eng::QuaternionToEuler(eng::LookRotation(forward, eng::Vec3::up));
}
