#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "track/BezierPathTool.h"
#include "track/MapData.h"

// Authoring helper beside a Bézier path tool: keeps snapshots of its control points, so a map's
// stretches can be shaped one after another and stored. The game itself never calls it.
class PathHolder : public eng::Component {
public:
    // Appends a copy of the tool's current control points.
    void Save();
    // Puts entry `index` back into the tool, with a zero normal angle for each of its anchors.
    // An index outside the list changes nothing and says so in the log.
    void Load();

    eng::Ref<BezierPathTool> pathCreator;
    std::vector<SubBeizerPath> paths;
    int index = 0;
};
