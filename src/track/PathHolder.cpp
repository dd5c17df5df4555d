/*
 * Copies the path tool's points into a list and back again; both directions do nothing when no
 * tool is set.
 */
#include "track/PathHolder.h"

#include <string>

#include "platform/core/Log.h"

void PathHolder::Save() {
    BezierPathTool* tool = pathCreator.Get();
    if (tool == nullptr) return;
    paths.push_back(SubBeizerPath{tool->points});
}

void PathHolder::Load() {
    BezierPathTool* tool = pathCreator.Get();
    if (tool == nullptr) return;
    if (index < 0 || index >= static_cast<int>(paths.size())) {
        eng::Log::Warning("No saved path at index " + std::to_string(index) + " (" +
                          std::to_string(paths.size()) + " saved)");
        return;
    }
    tool->points = paths[index].subPath;
    tool->perAnchorNormalsAngle.clear();
    // Anchors sit at every third point, so 7 points give (7 - 1) / 3 + 1 = 3 angles.
    const int anchors = (static_cast<int>(tool->points.size()) - 1) / 3 + 1;
    tool->perAnchorNormalsAngle.assign(anchors, 0.0f);
}
