/*
 * Answers queries about the road by passing the stored map lists to the global path functions and
 * by resolving the enemy references.
 */
#include "player/MapDataRoad.h"

#include "player/Balls.h"
#include "track/RoadGeometry.h"

std::vector<eng::Vector3> MapDataRoad::GetPath(int roadIndex, int pointIndex) const {
    // The leading :: is needed: without it the name would resolve to this member.
    return ::GetPath(map.roadList, roadIndex, pointIndex);
}

std::vector<eng::Vector3> MapDataRoad::GetBeizerPath() const {
    return ::GetBeizerPath(map.beizerPathList);
}

std::vector<Balls*> MapDataRoad::EnemyBallList() const {
    std::vector<Balls*> out;
    out.reserve(enemyBallList.size());
    for (const eng::Ref<Balls>& ref : enemyBallList)
        if (Balls* ball = ref.Get()) out.push_back(ball);
    return out;
}
