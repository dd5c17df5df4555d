#pragma once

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
class ParticleSystem;
}

// The block field at the end of every road: rows of three numbered blocks that the ball is shot
// through, with now and then a tall block worth three. Lays the field out from the end of the
// loaded map, keeps the normal blocks in a pool between fields, colours them as the shot goes
// on, places the best-distance marker and plays the money splash when the ball crosses it all.
class BreakBlockBuilder : public SingleTons<BreakBlockBuilder>, public BreakBlockBuilderLink {
public:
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
    // Lays out numOfRow rows and the road under them.
    void Build();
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
    void Spawn(const eng::Vector3& position);
    BreakBlock* Pop(const eng::Vector3& position, const eng::Quaternion& rotation);
    void Push(BreakBlock* breakBlock);
    BreakBlock* Check();
    void TakeTemplates();

    eng::Prefab breakBlockPrefabs;
    eng::Prefab tallBreakBlockPrefabs;
    eng::Ref<eng::Component> setupMap;
};

// A block template from its configuration entry ("size": full extents); normal blocks all draw
// with `sharedMaterial`, each tall block with a material of its own.
eng::Prefab BreakBlockTemplate(const TemplateDesc& desc, bool isBigger,
                               const eng::MaterialRef& sharedMaterial);

// The builder with its fixed parts (gate, single road, end platform and stand point, marker,
// money splash), in the current scene at the origin.
BreakBlockBuilder* BuildBreakBlockBuilder();
