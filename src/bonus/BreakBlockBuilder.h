#pragma once

#include <cstdint>
#include <vector>

#include "frame/SceneLinks.h"
#include "frame/SingleTons.h"
#include "frame/Variables.h"
#include "platform/core/Color.h"
#include "platform/core/Gradient.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Prefab.h"
#include "platform/core/render/Material.h"
#include "player/PlayerLinks.h"
#include "player/PlayerNode.h"

class BreakBlock;
class BonusLevelLink;
class BonusMapLink;
struct TemplateDesc;

namespace eng {
class Camera;
class ParticleSystem;
}  // namespace eng

// The block field at the end of every road: rows of three numbered blocks that the ball is shot
// through, with now and then a tall block worth three. Lays the field out from the end of the
// loaded map, keeps the normal blocks in a pool between fields, colours them as the shot goes
// on, places the best-distance marker and plays the money splash when the ball crosses it all.
//
// A field gains a row every time a shot gets through it, so after many levels it is hundreds of
// rows long, far more than anyone sees at once. Build therefore decides the whole field (every
// row's damage and where the tall blocks go, drawing the random numbers exactly as laying it all
// out would) but makes only the rows and road pieces within reach of the camera and the rig,
// their far plane plus a margin; the rest are made as the rig comes nearer, before they can be
// seen, and the ones left well behind both are taken down (their normal blocks back to the pool,
// counting nothing). tempParent, spawnRoad and spawnedTallBlock hold what stands now.
class BreakBlockBuilder : public SingleTons<BreakBlockBuilder>, public BreakBlockBuilderLink {
public:
    // Added to the view's far plane when deciding what to make ahead, so that a row is in place
    // before any part of it (a tall block, a label) can come into sight.
    static constexpr float kReachMargin = 40.0f;
    // The far plane the game camera uses for the shot, taken for the rig's own view (and for
    // the field's start when there is neither rig nor camera, as in headless tools).
    static constexpr float kReachWithoutCamera = 240.0f;
    // How far behind both the rig and the camera a row or road piece must be before it goes:
    // the game camera rides at most 16 units behind the rig and always looks ahead.
    static constexpr float kKeepBehind = 40.0f;

    // Designer-set.
    float sideOffset = 1.72f;
    float frontOffset = 4.82f;
    // Rows of the next field; the level manager sets it before Setup.
    int numOfRow = Variables::BREAK_BLOCK_BASE_ROW;
    eng::Gradient colorBlock;
    eng::Color specialColor = eng::Color::yellow;
    // Shared by every normal block, so recolouring the field is one change.
    eng::MaterialRef material;
    PlayerNode singleRoad;
    eng::MaterialRef roadMaterial;
    // Texture repeats of roadMaterial across and along the single road, set to its length.
    eng::Vector2 roadTextureTiling{1, 1};
    // While set, a block that disappears shows its effects and counts for money.
    bool IsSpawnEffect = false;
    // Shown only on maps with a Bézier road.
    PlayerNode beizerPathObject;
    PlayerNode endPlatform;
    PlayerNode standPoint;
    // A road piece roadLength long, laid under the field on maps made of road pieces.
    eng::Prefab roadItem;
    float roadLength = 6.0f;
    PlayerNode gatePro;
    PlayerNode gateGlass;
    std::vector<eng::Ref<eng::ParticleSystem>> moneyEffect;
    PlayerNode bestDistTrans;

    // Worked out by Setup and Build.
    eng::Vector3 buildDir{0, 0, 1};
    eng::Vector3 sideDir{1, 0, 0};
    eng::Quaternion lookDir{1, 0, 0, 0};
    int damage = 0;
    // Every normal block this builder ever made, and the idle ones.
    std::vector<eng::Ref<BreakBlock>> spawnBreakBlock;
    std::vector<eng::Ref<BreakBlock>> pool;
    std::vector<PlayerNode> tempParent;
    eng::Ref<BreakBlock> b;
    PlayerNode t;
    // Normal blocks still to place before the next tall one.
    int ii = 0;
    std::vector<PlayerNode> spawnRoad;
    std::vector<eng::Ref<BreakBlock>> spawnedTallBlock;
    bool isParent = false;

    // Orients the field from `start` towards `end`, moves `end` to the field's far end and places
    // the fixed parts. Both are the loaded map's nodes.
    void Setup(eng::Transform* start, eng::Transform* end);
    // Decides numOfRow rows and the road under them, and makes what is within reach now.
    void Build();
    // Makes the rows and road pieces that have come within reach and takes down those left
    // behind; every frame, after Build.
    void UpdateReach();
    void Update() override { UpdateReach(); }
    // Rows of the field Build laid out (0 once cleared), and the rows standing now: from
    // FirstStandingRow up to NextRowToMake - 1, counted from 1.
    int FieldRows() const { return static_cast<int>(plan.size()); }
    int FirstStandingRow() const { return firstRow; }
    int NextRowToMake() const { return nextRow; }
    // Row `index` (from 1) as decided by Build: its damage, and whether place `place` (0 middle,
    // 1 right, 2 left) holds a tall block.
    int PlannedDamage(int index) const;
    bool PlannedTall(int index, int place) const;
    // Colours every normal block at `per` (0..1) of the shot.
    void UpdateColor(float per);
    void UpdateBestDist(float bestDist);
    // The marker rides along with `follow` (once) until SetUnfollow.
    void SetFollow(eng::Transform* follow);
    void SetUnfollow();
    void SplashMoney();
    // Clears the field without counting anything: every normal block back to the pool, rows,
    // road pieces and tall blocks destroyed.
    void RetrieveBlock() override;
    void SetIsSpawnEffect(bool isSpawnEffect) override { IsSpawnEffect = isSpawnEffect; }

    // The damage of row `index` (from 1), given the row before it in `damage`.
    int GetDamage(int index) const;
    // The level manager, and the map the field was last set up on (else the scene's map), when
    // the scene has them.
    BonusLevelLink* Level();
    BonusMapLink* CurMap();

private:
    // What Build decides for one row: its damage and, bit by place, its tall blocks.
    struct RowPlan {
        int damage = 0;
        uint8_t tall = 0;
    };

    void MakeRow(int index);
    void TakeDownFirstRow();
    void Spawn(const eng::Vector3& position, bool tall);
    BreakBlock* Pop(const eng::Vector3& position, const eng::Quaternion& rotation);
    void Push(BreakBlock* breakBlock);
    BreakBlock* Check();
    void TakeTemplates();

    eng::Prefab breakBlockPrefabs;
    eng::Prefab tallBreakBlockPrefabs;
    eng::Ref<eng::Component> setupMap;

    std::vector<RowPlan> plan;
    int firstRow = 1;
    int nextRow = 1;
    // Road pieces of the field (0 on a Bézier road), the first standing and the next to make,
    // counted from 0, and where Build put them.
    int roadPieces = 0;
    int firstPiece = 0;
    int nextPiece = 0;
    eng::Vector3 fieldOrigin{0, 0, 0};
    eng::Vector3 pieceUp{0, 1, 0};
    eng::Ref<eng::Camera> camera;
};

// A block template from its configuration entry ("size": full extents); normal blocks all draw
// with `sharedMaterial`, each tall block with a material of its own.
eng::Prefab BreakBlockTemplate(const TemplateDesc& desc, bool isBigger,
                               const eng::MaterialRef& sharedMaterial);

// The builder with its fixed parts (gate, single road, end platform and stand point, marker,
// money splash), in the current scene at the origin.
BreakBlockBuilder* BuildBreakBlockBuilder();
