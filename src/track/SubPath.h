#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "track/MapData.h"

// The entrance of a side road: a narrower, faster branch that leaves the main road here and
// rejoins it at a point of a main road piece. The entrance decides once, at the first touch,
// whether the ball really drove in: it must come from behind the entrance line and within the
// entrance's width.
class SubPath : public eng::Component {
public:
    void OnTriggerEnter(eng::Collider& other) override;

    // The branch's points from piece `roadIndex`, point `pointIndex` on, then every later piece.
    std::vector<eng::Vector3> GetPath(int roadIndex, int pointIndex) const;

    // The branch's own pieces, in driving order, in world points.
    std::vector<RoadItemData> roadList;
    // The main road piece (its index in the map's road list) and its point where driving goes on.
    int endRoadItem = 0;
    int endRoadItemPoint = 0;
    // Middle of the entrance: its right runs across it, its forward into the branch.
    eng::Ref<eng::GameObject> entrance;
    // The branch's end; the side position is carried back to the main road from here.
    eng::Ref<eng::GameObject> endPoint;
    float colliderWidth = 2.0f;
    bool isTrigger = false;

private:
    void PlayerCollideHandle(eng::Collider& other);
};
