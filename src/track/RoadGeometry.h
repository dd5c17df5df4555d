#pragma once

// Pure geometry of roads: joining road pieces and Bézier stretches into the point lists the
// path follower takes, and measuring those paths the way the follower samples them, so that an
// item placed "120 units along the road" is where the ball is after running 120 units.

#include <algorithm>
#include <cstddef>
#include <vector>

#include "platform/core/Math.h"
#include "track/MapData.h"

enum class RoadPathType { CatmullRom, CubicBezier };

// Samples per segment the running state asks of the path follower for each kind of road.
constexpr int ROAD_PIECE_PATH_RESOLUTION = 10;
constexpr int BEIZER_ROAD_PATH_RESOLUTION = 30;

// The points of piece `roadIndex` from `pointIndex` on, then every point of each later piece.
// An index past the end (or negative) gives an empty list.
std::vector<eng::Vector3> GetPath(const std::vector<RoadItemData>& roadList, int roadIndex,
                                  int pointIndex);
// Every sub-path's points, in list order, shared end points kept.
std::vector<eng::Vector3> GetBeizerPath(const std::vector<SubBeizerPath>& beizerPathList);

eng::Vector3 CubicBezierPoint(const eng::Vector3& p0, const eng::Vector3& c0,
                              const eng::Vector3& c1, const eng::Vector3& p1, float t);
// Uniform Catmull-Rom (tension one half) between p1 and p2.
eng::Vector3 CatmullRomPoint(const eng::Vector3& p0, const eng::Vector3& p1, const eng::Vector3& p2,
                             const eng::Vector3& p3, float t);

// A path sampled into a polyline with its cumulative chord lengths.
class RoadPath {
public:
    struct Pose {
        eng::Vector3 position{0, 0, 0};
        eng::Vector3 forward{0, 0, 1};  // unit direction of travel
        eng::Vector3 right{1, 0, 0};    // unit, horizontal, to the right of the travel direction
    };

    RoadPath() = default;
    // Catmull-Rom through `points`; the end tangents come from the neighbouring points.
    static RoadPath CatmullRom(const std::vector<eng::Vector3>& points, int resolution);
    // `points` = start, then (end point, control near start, control near end) per segment. A
    // trailing incomplete group is ignored.
    static RoadPath CubicBezier(const std::vector<eng::Vector3>& points, int resolution);
    static RoadPath Build(RoadPathType type, const std::vector<eng::Vector3>& points,
                          int resolution);

    float Length() const { return lengths.empty() ? 0.0f : lengths.back(); }
    bool Empty() const { return samples.size() < 2; }
    // Clamped to the path's ends.
    Pose AtDistance(float distance) const;
    const std::vector<eng::Vector3>& Samples() const { return samples; }
    // Distance along the path to sample i (clamped); point k of a Catmull-Rom path is sample
    // k × resolution.
    float DistanceAtSample(size_t i) const {
        return lengths.empty() ? 0.0f : lengths[std::min(i, lengths.size() - 1)];
    }

private:
    void Add(const eng::Vector3& p);

    std::vector<eng::Vector3> samples;
    std::vector<float> lengths;
};

// Right of a travel direction: horizontal, +X when heading +Z.
eng::Vector3 RightOf(const eng::Vector3& forward);
// World Euler angles (degrees) of a node facing `forward` with the world up kept.
eng::Vector3 EulerFacing(const eng::Vector3& forward);
