#pragma once

// The authored content of one map, as the loader hands it to the level: the road (pieces or
// Bézier sub-paths), every item with its pose in world space and its per-item settings, the side
// roads, the enemy balls and the markers of the bonus stage. Plain values only; the scene objects
// are built from this by the level manager.

#include <string>
#include <variant>
#include <vector>

#include "frame/Enums.h"
#include "platform/core/Math.h"

// One road piece: the world positions of its points, in driving order.
struct RoadItemData {
    std::vector<eng::Vector3> listPoint;
};

// Control points of one Bézier stretch of road, in the order the path follower takes them: the
// first stretch starts with the road's start point, then every segment adds its end point
// followed by the control point near its start and the one near its end.
struct SubBeizerPath {
    std::vector<eng::Vector3> subPath;
};

// A node of the map: world position and Euler rotation in degrees.
struct MapNodeData {
    eng::Vector3 position{0, 0, 0};
    eng::Vector3 rotation{0, 0, 0};
};

// Items that are not in the template list: they are built into the map itself.
enum class MapItemKind {
    Object,          // a MapObjectType item
    ScoreGate,       // two glass halves that add, subtract, multiply or divide
    EnemyGate,       // stops enemy balls that run into it
    TrialCharacter,  // reserved spot for a character on trial; takes itself out at once
};

// Per-item settings. Defaults are the values the items use when a map says nothing.
struct ObstacleSettings {
    float offset = 0;  // start phase of a moving obstacle's cycle
};
struct JumpPadSettings {
    float destHeight = 0;
    float jumpForce = 4.2f;
    float jumpTime = 1.2f;
};
struct SpeedUpZoneSettings {
    float duration = 3.5f;
};
struct FallSettings {
    float fallTime = 0.8f;
    float fallHeight = 0;
};
struct TripathStartSettings {
    int truePath = 1;  // 1 the left half, 2 the right half
};
struct ScoreGateSettings {
    ScoreHandleType leftType = ScoreHandleType::Plus;
    int leftScore = 0;
    ScoreHandleType rightType = ScoreHandleType::Plus;
    int rightScore = 0;
};
struct TrialCharacterSettings {
    float sideOffet = 0;
    bool isFixed = false;
    ItemId characterId = ItemId::A;
};

using MapItemSettings =
    std::variant<std::monostate, ObstacleSettings, JumpPadSettings, SpeedUpZoneSettings,
                 FallSettings, TripathStartSettings, ScoreGateSettings, TrialCharacterSettings>;

// One item a Bézier map creates at load time (the kind indexes the item template list). The
// copy is made with its template's defaults and then takes the item's own settings, so a raised
// jump or a long speed zone plays the same on either road format.
struct MapObjectData {
    MapObjectType mapObjectType = MapObjectType::Ban_le;
    eng::Vector3 position{0, 0, 0};
    eng::Vector3 rotation{0, 0, 0};  // Euler degrees, world
    eng::Vector3 localScale{1, 1, 1};
    MapItemSettings settings;  // empty: the template's defaults
};

struct MapItemData {
    MapItemKind kind = MapItemKind::Object;
    MapObjectType mapObjectType = MapObjectType::Ban_le;  // meaningful for MapItemKind::Object
    eng::Vector3 position{0, 0, 0};
    eng::Vector3 rotation{0, 0, 0};  // Euler degrees, world
    eng::Vector3 localScale{1, 1, 1};
    // Where the author put it along its road (-1 when given as a world position) and how far to
    // the right of the road's middle.
    float distance = -1;
    float side = 0;
    MapItemSettings settings;
};

// One segment of an enemy ball's curve, world positions.
struct CubeizerPointData {
    eng::Vector3 controlPointStart{0, 0, 0};
    eng::Vector3 controlPointEnd{0, 0, 0};
    eng::Vector3 endPoint{0, 0, 0};
};

struct EnemyBallData {
    MapNodeData node;
    float runSpeed = 1.6f;
    int initScore = 5;
    std::vector<CubeizerPointData> cubeizerPointList;
    float distance = -1;
    float side = 0;
};

// A branch that leaves the main road at its entrance and rejoins it at a point of a main piece.
struct SideRoadData {
    MapNodeData entrance;  // middle of the entrance; right runs across it, forward into the branch
    float colliderWidth = 2;
    std::vector<RoadItemData> roadList;
    int endRoadItem = 0;       // index into the main road's pieces
    int endRoadItemPoint = 0;  // index into that piece's points
    MapNodeData endPoint;
    std::vector<MapItemData> items;  // placed along the branch
};

struct MapData {
    int format = 1;
    std::string name;
    bool isBeizerPath = false;
    std::vector<SubBeizerPath> beizerPathList;
    std::vector<RoadItemData> roadList;
    std::vector<MapItemData> items;
    std::vector<SideRoadData> sideRoads;
    std::vector<EnemyBallData> enemyBallList;
    MapNodeData endStartPoint;
    MapNodeData endEndPoint;
    MapNodeData lastRoadPos;
    float owerPerOrb = 4;
    float axPower = 100;

    float PowerPerOrb() const { return owerPerOrb; }
    float MaxPower() const { return axPower; }
    // The items a Bézier map stores as records (every template-list item of the main road), in
    // file order; empty for a map made of road pieces, whose items are part of the map itself.
    std::vector<MapObjectData> MapObjectDatas() const;
};
