/*
 * Builds a curve once in the constructor and then answers read-only queries about it. The
 * constructor lays out the control points, samples the curve at even steps of the raw parameter
 * and adds up the chord lengths in a table. Queries by distance search that table and interpolate
 * between two neighbouring samples, while raw queries evaluate the polynomial directly. The
 * constructor itself samples through PointAtRaw, so the points and the segment count must be set
 * before the table is filled.
 */
#include "platform/core/Path.h"

#include <algorithm>
#include <cmath>

namespace eng {

Path::Path(PathType pathType, std::vector<Vector3> input, int resolution) : type(pathType) {
    resolution = std::max(resolution, 1);
    if (type == PathType::CubicBezier) {
        if (input.empty()) return;
        const size_t triples = (input.size() - 1) / 3;
        // Cuts the incomplete tail: 9 points give (9 - 1) / 3 = 2 triples, so 7 points are kept.
        input.resize(1 + triples * 3);
        segments = static_cast<int>(triples);
        points = std::move(input);
    } else {
        if (input.empty()) return;
        segments = static_cast<int>(input.size()) - 1;
        points.reserve(input.size() + 2);
        // Mirrors the second waypoint through the first: with x at 0 and 2, the phantom sits at
        // -2. A lone waypoint has no neighbour and is simply repeated.
        const Vector3 first = input.size() > 1 ? 2.0f * input[0] - input[1] : input[0];
        const size_t n = input.size();
        const Vector3 last = n > 1 ? 2.0f * input[n - 1] - input[n - 2] : input[n - 1];
        points.push_back(first);
        points.insert(points.end(), input.begin(), input.end());
        points.push_back(last);
    }
    // With no segment the table stays empty and the length 0, and queries by fraction fall back to
    // PointAtRaw.
    if (segments <= 0) return;

    // One sample per waypoint per unit of resolution, spread evenly over the raw parameter.
    const int samples = std::max((segments + 1) * resolution, 2);
    // Three waypoints at resolution 10 give 30 samples, hence 29 chords.
    table.resize(static_cast<size_t>(samples));
    samplePoints.resize(static_cast<size_t>(samples));
    table[0] = 0.0f;
    samplePoints[0] = PointAtRaw(0.0f);
    // Summed in double so that rounding does not build up over many short chords.
    double total = 0.0;
    for (int i = 1; i < samples; ++i) {
        const size_t k = static_cast<size_t>(i);
        samplePoints[k] = PointAtRaw(static_cast<float>(i) / static_cast<float>(samples - 1));
        total += glm::length(samplePoints[k] - samplePoints[k - 1]);
        table[k] = static_cast<float>(total);
    }
    length = static_cast<float>(total);
}

std::vector<Vector3> Path::Waypoints() const {
    std::vector<Vector3> out;
    if (points.empty()) return out;
    if (type == PathType::CubicBezier) {
        out.push_back(points[0]);
        // The waypoint comes first in each triple, so the indices read are 0, 1, 4, 7 and so on.
        for (int s = 0; s < segments; ++s) out.push_back(points[static_cast<size_t>(s) * 3 + 1]);
    } else {
        out.assign(points.begin() + 1, points.end() - 1);
    }
    return out;
}

Vector3 Path::PointAtRaw(float u) const {
    if (points.empty()) return Vector3(0.0f);
    if (segments <= 0) return type == PathType::CubicBezier ? points[0] : points[1];
    u = std::clamp(u, 0.0f, 1.0f);
    const float x = u * static_cast<float>(segments);
    // At u = 1, x equals the segment count. The cap keeps it in the last segment with t = 1: for
    // three segments, x = 3 gives segment 2 and t = 1, while u = 0.5 gives segment 1 and t = 0.5.
    const int segment = std::min(static_cast<int>(x), segments - 1);
    const float t = x - static_cast<float>(segment);
    const float t2 = t * t;
    const float t3 = t2 * t;
    if (type == PathType::CubicBezier) {
        // The triple after P is stored W, Ca, Cb; the cubic is (P, Ca, Cb, W).
        const size_t base = static_cast<size_t>(segment) * 3;
        // The start is the waypoint of the previous triple, except in segment 0, where it is the
        // lone first point. For segment 2, base is 6, so the cubic runs from points[4] to
        // points[7] with controls 8 and 9.
        const Vector3& p0 = segment == 0 ? points[0] : points[base - 2];
        const Vector3& w = points[base + 1];
        const Vector3& ca = points[base + 2];
        const Vector3& cb = points[base + 3];
        const float mt = 1.0f - t;
        return (mt * mt * mt) * p0 + (3.0f * mt * mt * t) * ca + (3.0f * mt * t2) * cb + t3 * w;
    }
    // The segment runs from points[i + 1] to points[i + 2]; the phantom ends keep the outer two
    // indices in range for the first and last segments.
    const size_t i = static_cast<size_t>(segment);
    const Vector3& p0 = points[i];
    const Vector3& p1 = points[i + 1];
    const Vector3& p2 = points[i + 2];
    const Vector3& p3 = points[i + 3];
    return 0.5f * ((2.0f * p1) + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                   (3.0f * p1 - p0 - 3.0f * p2 + p3) * t3);
}

size_t Path::EntryNotBelow(float target, size_t* hint) const {
    const size_t n = table.size();
    // The table never falls, so an entry not below the target with the one before it below is
    // the very one a whole search finds. (A chord that is not a number makes the length one too,
    // and then every target; no entry is below such a target, and both ways end at entry 1.)
    if (hint) {
        // Raised to 1 because callers read the entry before the result.
        for (size_t h = std::max<size_t>(*hint, 1), tries = 0; tries < 2 && h < n; ++h, ++tries) {
            if (!(table[h] < target) && (h == 1 || table[h - 1] < target)) {
                *hint = h;
                return h;
            }
        }
    }
    // Entry 0 is left out for the same reason, so a target of 0 yields index 1.
    auto it = std::lower_bound(table.begin() + 1, table.end(), target);
    if (it == table.end()) --it;
    const size_t hi = static_cast<size_t>(it - table.begin());
    if (hint) *hint = hi;
    return hi;
}

void Path::SampleAtPercentage(float percentage, Vector3* point, float* raw, size_t* hint) const {
    percentage = std::clamp(percentage, 0.0f, 1.0f);
    // Without a usable length the fraction serves directly as the raw parameter.
    if (table.size() < 2 || length <= 0.0f) {
        if (raw) *raw = percentage;
        if (point) *point = PointAtRaw(percentage);
        return;
    }
    const float target = percentage * length;
    const size_t hi = EntryNotBelow(target, hint);
    const float a = table[hi - 1];
    const float b = table[hi];
    // With table 0, 1, 4 and a fraction of 0.625, the target is 2.5, hi is 2 and f is 0.5, so raw
    // is (1 + 0.5) / 2 = 0.75. A flat interval would divide by zero, so f becomes 1 there.
    const float f = b > a ? std::clamp((target - a) / (b - a), 0.0f, 1.0f) : 1.0f;
    if (raw) *raw = (static_cast<float>(hi - 1) + f) / static_cast<float>(table.size() - 1);
    if (point) *point = samplePoints[hi - 1] + (samplePoints[hi] - samplePoints[hi - 1]) * f;
}

float Path::RawAtPercentage(float percentage) const {
    float raw = 0.0f;
    SampleAtPercentage(percentage, nullptr, &raw);
    return raw;
}

Vector3 Path::PointAtPercentage(float percentage) const {
    Vector3 p(0.0f);
    SampleAtPercentage(percentage, &p, nullptr);
    return p;
}

}  // namespace eng
