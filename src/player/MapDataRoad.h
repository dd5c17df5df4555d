#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "player/PlayerLinks.h"
#include "track/MapData.h"

// The road of a loaded map as the run reads it, straight from the map's data: the level's map
// component takes this over once it is in the scene, and headless runs and tests use it to lay
// a road of their own.
class MapDataRoad : public eng::Component, public PlayerMapLink {
public:
    MapData map;
    // The map's enemy balls, in list order; gone ones are skipped.
    std::vector<eng::Ref<Balls>> enemyBallList;

    bool IsBeizerPath() const override { return map.isBeizerPath; }
    std::vector<eng::Vector3> GetPath(int roadIndex, int pointIndex) const override;
    std::vector<eng::Vector3> GetBeizerPath() const override;
    float PowerPerOrb() const override { return map.PowerPerOrb(); }
    float MaxPower() const override { return map.MaxPower(); }
    std::vector<Balls*> EnemyBallList() const override;
};
