#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

// The editable Bézier path of the authoring scene, as the map helpers see it: its control points
// (anchor, control, control, anchor, ...) and one normal angle per anchor.
class BezierPathTool : public eng::Component {
public:
    std::vector<eng::Vector3> points;
    std::vector<float> perAnchorNormalsAngle;
};
