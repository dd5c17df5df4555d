/*
 * Turns parsed map data into a live map and answers questions about its road. Template packs a
 * build function into a prefab: each run copies road settings onto a MapInstance, makes the road
 * nodes and their dressing, places items and enemy balls, then registers the items with
 * RoadItemReach. LoadObject and UnloadObjects later add and remove the objects described by
 * mapObjectDatas. Links to other objects are held as eng::Ref and looked up on each use, so the
 * getters cope with nodes that no longer exist.
 */
#include "track/MapInstance.h"

#include "presentation/art/RoadArt.h"
#include "track/RoadGeometry.h"

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "player/BallDisplayUI.h"
#include "player/Balls.h"
#include "player/EnemyBalls.h"
#include "track/MapObject.h"
#include "track/RoadItemReach.h"
#include "track/RoadItemTemplates.h"

namespace {

// Gives null when the reference resolves to nothing, so callers of the point getters below must
// check the result.
eng::Transform* NodeOf(const eng::Ref<eng::GameObject>& ref) {
    eng::GameObject* o = ref.Get();
    return o ? o->transform() : nullptr;
}

// Position and rotation are set as local values, so the node moves with its parent.
eng::GameObject* Child(eng::GameObject& parent, const std::string& name, const MapNodeData& node) {
    eng::GameObject* o = eng::CreateGameObject(name, parent.transform());
    o->transform()->SetLocalPosition(node.position);
    o->transform()->SetLocalEulerAngles(node.rotation);
    return o;
}

eng::GameObject* Child(eng::GameObject& parent, const std::string& name,
                       const eng::Vector3& position) {
    eng::GameObject* o = eng::CreateGameObject(name, parent.transform());
    o->transform()->SetLocalPosition(position);
    return o;
}

// Pieces and their points are created in data order, which GetPath relies on when it walks them by
// index. Passing null for out builds the nodes without recording them.
void BuildRoad(eng::GameObject& parent, const std::vector<RoadItemData>& pieces,
               std::vector<eng::Ref<RoadItem>>* out) {
    for (size_t i = 0; i < pieces.size(); ++i) {
        eng::GameObject* pieceObject =
            eng::CreateGameObject("Road " + std::to_string(i), parent.transform());
        auto* piece = pieceObject->AddComponent<RoadItem>();
        const std::vector<eng::Vector3>& points = pieces[i].listPoint;
        piece->listPoint.reserve(points.size());
        for (size_t k = 0; k < points.size(); ++k)
            piece->listPoint.emplace_back(
                Child(*pieceObject, "Point " + std::to_string(k), points[k]));
        if (out != nullptr) out->emplace_back(piece);
    }
}

// The road's look follows the curve the ball rides along, and each side road gets a narrower one.
void DressRoads(eng::GameObject& root, const MapData& map) {
    constexpr int kResolution = 10;
    std::vector<eng::Vector3> points;
    if (map.isBeizerPath) {
        // All sub-paths are joined into one control list before sampling, so the dressing is one
        // continuous curve.
        for (const SubBeizerPath& sub : map.beizerPathList)
            points.insert(points.end(), sub.subPath.begin(), sub.subPath.end());
        RoadArt::DressRoad(root, RoadPath::CubicBezier(points, kResolution).Samples(),
                           RoadArt::MainRoad());
    } else {
        // Points of all pieces go into a single spline, so the curve also spans the gap between
        // the last point of one piece and the first of the next.
        for (const RoadItemData& piece : map.roadList)
            points.insert(points.end(), piece.listPoint.begin(), piece.listPoint.end());
        RoadArt::DressRoad(root, RoadPath::CatmullRom(points, kResolution).Samples(),
                           RoadArt::MainRoad());
    }
    for (size_t i = 0; i < map.sideRoads.size(); ++i) {
        std::vector<eng::Vector3> side;
        for (const RoadItemData& piece : map.sideRoads[i].roadList)
            side.insert(side.end(), piece.listPoint.begin(), piece.listPoint.end());
        RoadArt::DressRoad(root, RoadPath::CatmullRom(side, kResolution).Samples(),
                           RoadArt::SideRoad(), 60.0f, "Side Road " + std::to_string(i));
    }
}

}  // namespace

eng::Transform* MapInstance::standPoint() const {
    return NodeOf(standPointNode);
}

void MapInstance::SetStandPoint(eng::Transform* point) {
    // The owning game object is stored, not the transform; null clears the stand point.
    standPointNode = point ? point->gameObject() : nullptr;
}

eng::Transform* MapInstance::EndStartPoint() const {
    return NodeOf(endStartPoint);
}
eng::Transform* MapInstance::EndEndPoint() const {
    return NodeOf(endEndPoint);
}
eng::Transform* MapInstance::LastRoadPos() const {
    return NodeOf(lastRoadPos);
}

// Collects node positions from a given point to the end of the road. pointIndex counts only within
// the starting piece; later pieces are taken whole. With three pieces of 4 points, roadIndex 1 and
// pointIndex 2 give 2 + 4 = 6 positions. A road index out of range gives an empty path, a negative
// point index starts at 0, and one past the piece's end moves on to the next piece.
std::vector<eng::Vector3> MapInstance::GetPath(int roadIndex, int pointIndex) const {
    std::vector<eng::Vector3> path;
    if (roadIndex < 0 || roadIndex >= static_cast<int>(roadList.size())) return path;
    for (size_t r = static_cast<size_t>(roadIndex); r < roadList.size(); ++r) {
        const RoadItem* piece = roadList[r].Get();
        if (piece == nullptr) continue;
        size_t first = 0;
        if (static_cast<int>(r) == roadIndex)
            first = pointIndex < 0 ? 0 : static_cast<size_t>(pointIndex);
        for (size_t k = first; k < piece->listPoint.size(); ++k)
            if (const eng::GameObject* p = piece->listPoint[k].Get())
                path.push_back(p->transform()->GetPosition());
    }
    return path;
}

// Returns the stored control points as they are in the data, whereas GetPath reads the current
// positions of live nodes.
std::vector<eng::Vector3> MapInstance::GetBeizerPath() const {
    std::vector<eng::Vector3> path;
    for (const SubBeizerPath& sub : beizerPathList)
        path.insert(path.end(), sub.subPath.begin(), sub.subPath.end());
    return path;
}

// Balls that are gone are left out, so an index into the result need not match one into the stored
// list.
std::vector<Balls*> MapInstance::EnemyBallList() const {
    std::vector<Balls*> out;
    out.reserve(enemyBallList.size());
    for (const eng::Ref<Balls>& ref : enemyBallList)
        if (Balls* ball = ref.Get()) out.push_back(ball);
    return out;
}

// Creates one object per record and appends it to loadedObjects. A second call without
// UnloadObjects in between adds another full set.
void MapInstance::LoadObject() {
    // Templates handed over by Template take precedence; the current set is only a fallback, and
    // is then kept for later loads.
    if (!mapObjects) mapObjects = MapObjectTemplates::Current();
    loadedObjects.reserve(loadedObjects.size() + mapObjectDatas.size());
    RoadItemReach* reach = GetComponent<RoadItemReach>();
    for (const MapObjectData& data : mapObjectDatas) {
        eng::GameObject* copy = mapObjects->Create(data.mapObjectType);
        if (copy == nullptr) continue;
        const MapObject* item = copy->GetComponent<MapObject>();
        // The part to be placed may be a node named by the MapObject rather than the copy itself.
        // Placement and scale go to that node, while settings, tracking and later destruction use
        // the whole copy.
        eng::GameObject* node = item && item->node ? item->node.Get() : copy;
        target = node;
        node->transform()->SetPositionAndRotation(data.position,
                                                  eng::EulerToQuaternion(data.rotation));
        node->transform()->SetLocalScale(data.localScale);
        RoadItemTemplates::ApplyItemSettings(*copy, data.mapObjectType, data.settings);
        loadedObjects.emplace_back(copy);
        if (reach) reach->Track(*copy);
    }
}

// Objects already destroyed elsewhere are skipped. Clearing the list makes a repeated call
// harmless and lets LoadObject start afresh.
void MapInstance::UnloadObjects() {
    for (const eng::Ref<eng::GameObject>& ref : loadedObjects)
        if (eng::GameObject* o = ref.Get()) eng::Destroy(o);
    loadedObjects.clear();
}

eng::Prefab MapInstance::Template(std::shared_ptr<const MapData> map,
                                  std::shared_ptr<const MapObjectTemplates> templates) {
    const std::string name = "Map " + (map ? map->name : std::string());
    // The lambda captures both shared pointers by value, so the map data and templates live as
    // long as the prefab's build function does.
    return eng::Prefab(name, [map, templates, name](eng::GameObject& root) {
        root.SetName(name);
        auto* instance = root.AddComponent<MapInstance>();
        // Set before the null check, so even an instance without map data has its templates.
        instance->mapObjects = templates;
        if (!map) return;
        instance->isBeizerPath = map->isBeizerPath;
        instance->beizerPathList = map->beizerPathList;
        instance->owerPerOrb = map->owerPerOrb;
        instance->axPower = map->axPower;
        instance->mapObjectDatas = map->MapObjectDatas();

        BuildRoad(root, map->roadList, &instance->roadList);
        DressRoads(root, *map);
        eng::GameObject* items = eng::CreateGameObject("Items", root.transform());
        if (!map->isBeizerPath) {
            // A map of road pieces carries every item itself.
            RoadItemTemplates::PlacedItems placed =
                RoadItemTemplates::PlaceMapItems(*map, items->transform());
            instance->enemyBallList = placed.enemyBalls;
        } else {
            // A Bézier map creates its template-list items from their records at load time; the
            // rest are part of the map.
            for (const MapItemData& item : map->items)
                if (item.kind != MapItemKind::Object)
                    RoadItemTemplates::CreateRoadItem(item, items->transform());
            for (const SideRoadData& side : map->sideRoads)
                RoadItemTemplates::CreateSideRoad(side, items->transform());
            for (const EnemyBallData& enemy : map->enemyBallList)
                if (EnemyBalls* ball =
                        RoadItemTemplates::CreateEnemyBall(enemy, items->transform()))
                    instance->enemyBallList.emplace_back(ball);
        }
        // Runs after both branches have filled the list, and only balls still without a label get
        // one, so none ends up with two.
        for (const eng::Ref<Balls>& ref : instance->enemyBallList)
            if (Balls* ball = ref.Get(); ball != nullptr && ball->Label() == nullptr)
                BallDisplayUI::CreateFor(*ball);
        // Comes after the items are built, so they already hang under the node passed in. Objects
        // made later by LoadObject are registered one at a time there.
        root.AddComponent<RoadItemReach>()->TrackChildren(*items->transform());
        instance->endStartPoint = Child(root, "End Start Point", map->endStartPoint);
        instance->endEndPoint = Child(root, "End End Point", map->endEndPoint);
        instance->lastRoadPos = Child(root, "Last Road Pos", map->lastRoadPos);
    });
}
