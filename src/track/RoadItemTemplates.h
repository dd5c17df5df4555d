#pragma once

// Scene objects for everything a map puts on its road: each item kind is built here with its
// trigger volume, its look and its behaviour component, configured from the map's per-item
// settings, all from one entry per role (PartsOf in the source). Tests and tools lay out a whole
// road with PlaceMapItems.
//
// The level's map, which builds the template-list copies and the spots itself, gives each
// placed object its part with AddItemBehaviour (a template copy that already has its volume, tag
// and look) and BuildSpotItem (score gates, enemy gates, trial spots), and creates enemy balls
// and side roads with CreateEnemyBall and CreateSideRoad.

#include <vector>

#include "frame/Enums.h"
#include "platform/core/Object.h"
#include "platform/core/Prefab.h"
#include "track/MapData.h"

class Balls;
class EnemyBalls;
class SubPath;

namespace eng {
class GameObject;
class Transform;
}  // namespace eng

namespace RoadItemTemplates {

// The template of a template-list kind with its default settings (what a Bézier map's stored
// records are created from).
eng::Prefab MapObjectTemplate(MapObjectType type);

// The behaviour of a template-list item on a copy that already has its trigger volume, tag and
// look: the component with the item's settings (and the orbs of an orb row).
void AddItemBehaviour(eng::GameObject& root, MapObjectType type, const MapItemSettings& settings);
// Gives a template copy of `type` (made with its kind's defaults) an item's own settings: what a
// Bézier map's stored record carries beside its pose. Empty settings, or settings another kind
// takes, leave the defaults.
void ApplyItemSettings(eng::GameObject& root, MapObjectType type, const MapItemSettings& settings);
// Everything of a score gate, an enemy gate or a trial spot on an object placed by the caller.
void BuildSpotItem(eng::GameObject& root, const MapItemData& item);

// One item at its pose, with its settings, under `parent` (the scene root when null).
eng::GameObject* CreateRoadItem(const MapItemData& item, eng::Transform* parent = nullptr);
// An enemy ball waiting at its start, its curve nodes beside it.
EnemyBalls* CreateEnemyBall(const EnemyBallData& data, eng::Transform* parent = nullptr);
// A side road's entrance, its end node and the items along it.
SubPath* CreateSideRoad(const SideRoadData& data, eng::Transform* parent = nullptr);

struct PlacedItems {
    std::vector<eng::Ref<eng::GameObject>> items;
    std::vector<eng::Ref<Balls>> enemyBalls;
    std::vector<eng::Ref<SubPath>> sideRoads;
};
// Every item, side road and enemy ball of `map`, in file order.
PlacedItems PlaceMapItems(const MapData& map, eng::Transform* parent = nullptr);

}  // namespace RoadItemTemplates
