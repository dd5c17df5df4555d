#pragma once

#include <string>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Math.h"
#include "platform/core/render/Mesh.h"

namespace eng {
class GameObject;
}

// The road: a slab laid along the path the ball follows, its top in soft alternating bands so
// speed reads on a straight, raised kerbs in two colours along both edges, and coloured sides.
// The path's points are the middle of the road's top.
namespace RoadArt {

struct Style {
    float width = 7.0f;
    float thickness = 0.6f;
    float curbWidth = 0.35f;
    float curbHeight = 0.16f;
    float bandLength = 3.0f;  // length of one colour band of the top and of the kerbs
    eng::Color top, topAlt, side, under, curb, curbAlt;
};

Style MainRoad();
Style SideRoad();

// Resamples a path every `spacing` units along it (its ends kept), dropping repeated points.
std::vector<eng::Vector3> Resample(const std::vector<eng::Vector3>& path, float spacing);
// One vertex-coloured mesh of the road along `path` (fewer than two distinct points: empty).
eng::MeshRef BuildRoadMesh(const std::vector<eng::Vector3>& path, const Style& style);
eng::MeshRef BuildRoadMesh(const std::vector<eng::Vector3>& path, float width);
// Lays the road under `parent` in pieces about `chunkLength` long (so the renderer can skip the
// stretches behind the camera), in the parent's space. Returns the number of pieces.
int DressRoad(eng::GameObject& parent, const std::vector<eng::Vector3>& path, const Style& style,
              float chunkLength = 60.0f, const std::string& name = "Road");

}  // namespace RoadArt
