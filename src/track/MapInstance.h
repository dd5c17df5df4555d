#pragma once

#include <memory>
#include <vector>

#include "bonus/BonusLinks.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Prefab.h"
#include "player/PlayerLinks.h"
#include "track/MapData.h"
#include "track/RoadItem.h"

class Balls;
class MapObjectTemplates;

// The root of a level's map: its road (road pieces, or Bézier sub-paths whose items are stored
// as records and created at load), the markers of the bonus stage, the enemy balls and the
// power tuning of the map.
class MapInstance : public eng::Component, public PlayerMapLink, public BonusMapLink {
public:
    bool isBeizerPath = false;
    std::vector<SubBeizerPath> beizerPathList;
    std::vector<eng::Ref<RoadItem>> roadList;
    std::vector<MapObjectData> mapObjectDatas;
    eng::Ref<eng::GameObject> endStartPoint;
    eng::Ref<eng::GameObject> endEndPoint;
    eng::Ref<eng::GameObject> lastRoadPos;
    std::vector<eng::Ref<Balls>> enemyBallList;
    eng::Ref<eng::GameObject> target;
    float owerPerOrb = 4.0f;
    float axPower = 100.0f;
    // The template list LoadObject copies from (the engine's, unless a test gives its own).
    std::shared_ptr<const MapObjectTemplates> mapObjects;
    // What LoadObject created; they live at the scene root, outside the map.
    std::vector<eng::Ref<eng::GameObject>> loadedObjects;

    eng::Transform* standPoint() const;
    void SetStandPoint(eng::Transform* point) override;

    // PlayerMapLink.
    bool IsBeizerPath() const override { return isBeizerPath; }
    std::vector<eng::Vector3> GetPath(int roadIndex, int pointIndex) const override;
    std::vector<eng::Vector3> GetBeizerPath() const override;
    float PowerPerOrb() const override { return owerPerOrb; }
    float MaxPower() const override { return axPower; }
    std::vector<Balls*> EnemyBallList() const override;

    // BonusMapLink.
    eng::Transform* EndStartPoint() const override;
    eng::Transform* EndEndPoint() const override;
    eng::Transform* LastRoadPos() const override;
    eng::Transform* StandPoint() const override { return standPoint(); }

    void LoadObject();
    // Removes what LoadObject created.
    void UnloadObjects();

    // The map template of a loaded map: its road pieces with their point nodes, the items built
    // into the map (every item of a road-piece map; the non-template items of a Bézier map), the
    // side roads, the enemy balls with their labels and the end markers.
    static eng::Prefab Template(std::shared_ptr<const MapData> map,
                                std::shared_ptr<const MapObjectTemplates> templates);

private:
    eng::Ref<eng::GameObject> standPointNode;
};
