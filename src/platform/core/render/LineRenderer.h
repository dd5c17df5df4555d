#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/render/Mesh.h"

namespace eng {

// A polyline in world space with a width. It draws nothing by itself: BakeMesh turns it into a
// flat ribbon mesh (facing up, the road's plane) that a mesh renderer can show or a tool keep.
class LineRenderer : public Component {
public:
    float widthMultiplier = 0.2f;

    void SetPositions(std::vector<Vector3> points) { positions = std::move(points); }
    const std::vector<Vector3>& GetPositions() const { return positions; }
    int positionCount() const { return static_cast<int>(positions.size()); }

    // Replaces the mesh's contents with the ribbon (empty for fewer than two distinct points).
    void BakeMesh(Mesh& mesh) const;

private:
    std::vector<Vector3> positions;
};

}  // namespace eng
