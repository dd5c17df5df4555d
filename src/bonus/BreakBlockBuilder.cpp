/*
 * Lays out the block field, keeps only its nearby part standing and clears it again. Setup orients
 * the field and places the fixed parts, then Build fixes the plan of every row and calls
 * UpdateReach, which afterwards runs each frame. Two moving windows, firstRow to nextRow and
 * firstPiece to nextPiece, mark what stands; tempParent and spawnRoad hold the same items in the
 * same order, so their front is the one to take down next. RetrieveBlock empties everything and
 * belongs before another Build, which resets the windows but not those lists.
 */
#include "bonus/BreakBlockBuilder.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "bonus/BonusLinks.h"
#include "bonus/BonusOutside.h"
#include "bonus/BreakBlock.h"
#include "frame/AssetHolder.h"
#include "frame/GameConfigSO.h"
#include "frame/GameData.h"
#include "frame/SceneLinks.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/render/Camera.h"
#include "platform/core/render/ParticleSystem.h"
#include "player/PlayerCon.h"

namespace {

// Normal blocks between two tall ones: a draw of 6 to 9 counts down to below zero.
int DrawTallGap() {
    // The upper bound is excluded. The count must fall below zero, so a draw of 6 gives seven
    // normal blocks and the eighth place is tall.
    return eng::Random::Range(6, 10);
}

}  // namespace

BonusLevelLink* BreakBlockBuilder::Level() {
    return SceneLink<BonusLevelLink>();
}
// Prefers the map Setup found above the start point, and searches the scene only when there is
// none.
BonusMapLink* BreakBlockBuilder::CurMap() {
    if (BonusMapLink* map = LinkOn<BonusMapLink>(setupMap)) return map;
    return SceneLink<BonusMapLink>();
}

void BreakBlockBuilder::Setup(eng::Transform* start, eng::Transform* end) {
    if (start == nullptr || end == nullptr) {
        eng::Log::Error("Block field: the map has no end-of-road start or end point");
        return;
    }
    eng::Transform* self = transform();
    self->SetPosition(start->GetPosition());
    // The direction has to be read from the end point before it is moved further down.
    self->LookAt(end->GetPosition());
    buildDir = self->Forward();
    sideDir = eng::EulerToQuaternion({0, 90, 0}) * buildDir;
    lookDir = eng::LookRotation(buildDir);
    TakeTemplates();

    // Two row spacings are added beyond the last row: with 10 rows at 4.82 the last row is at 48.2
    // and the end at 57.84.
    const eng::Vector3 farEnd =
        self->GetPosition() + buildDir * frontOffset * static_cast<float>(numOfRow + 2);
    end->SetPosition(farEnd);
    if (eng::Transform* platform = endPlatform.get())
        platform->SetPositionAndRotation(farEnd, eng::LookRotation(self->Forward()));

    // The map whose end this is; a map just created this frame may not be found by a search yet.
    setupMap = nullptr;
    if (auto* holder = start->gameObject()->GetComponentInParent<BonusMapLink>())
        setupMap = dynamic_cast<eng::Component*>(holder);
    BonusMapLink* map = CurMap();
    if (map != nullptr) map->SetStandPoint(standPoint.get());
    if (eng::Transform* last = map ? map->LastRoadPos() : nullptr) {
        for (const PlayerNode* part : {&gatePro, &singleRoad})
            if (eng::Transform* node = part->get())
                node->SetPositionAndRotation(last->GetPosition(), lookDir);
    }
    if (eng::GameObject* beizerOnly = beizerPathObject.object())
        beizerOnly->SetActive(map != nullptr && map->IsBeizerPath());

    const GameData* record = BonusOutside::Record();
    // Needs the position and buildDir set above; without a record the marker stands at the field's
    // start.
    UpdateBestDist(record ? record->bestDist : 0.0f);
    if (eng::Transform* marker = bestDistTrans.get()) marker->SetRotation(self->GetRotation());
    // Lets SetFollow attach the marker once more for this field.
    isParent = false;
}

// Reads the previous row's damage from the member, so rows must be asked for in order. Rows 1 to 4
// give 2, row 5 gives 4, and steps of 2 reach 20 at row 13; from there each row adds 6, so row 14
// gives 26.
int BreakBlockBuilder::GetDamage(int index) const {
    if (index <= 4) return 2;
    return damage < 20 ? damage + 2 : damage + 6;
}

void BreakBlockBuilder::Build() {
    IsSpawnEffect = true;
    damage = 2;
    ii = DrawTallGap();
    if (material) material->color = colorBlock.Evaluate(0.0f);
    // Setup normally fetches the templates; this covers a Build without them.
    if (!breakBlockPrefabs) TakeTemplates();

    eng::Transform* self = transform();
    fieldOrigin = self->GetPosition();
    pieceUp = self->Up();
    // The whole field is decided here, in placing order (middle, right, left of each row), so
    // the random draws are the same however much of it is ever made.
    plan.assign(static_cast<size_t>(std::max(numOfRow, 0)), RowPlan{});
    for (int i = 1; i <= numOfRow; ++i) {
        damage = GetDamage(i);
        RowPlan& row = plan[static_cast<size_t>(i - 1)];
        row.damage = damage;
        for (int place = 0; place < 3; ++place) {
            if (ii < 0) {
                // Bit 0 is the middle, bit 1 the right and bit 2 the left, so a row with tall
                // blocks in the middle and on the left holds 5.
                row.tall = static_cast<uint8_t>(row.tall | (1u << place));
                ii = DrawTallGap();
            } else {
                --ii;
            }
        }
    }
    firstRow = nextRow = 1;
    firstPiece = nextPiece = roadPieces = 0;

    const float fieldLength = frontOffset * static_cast<float>(numOfRow + 2);
    BonusMapLink* map = CurMap();
    if (map != nullptr && map->IsBeizerPath()) {
        if (eng::Transform* road = singleRoad.get()) {
            eng::Vector3 s = road->GetLocalScale();
            s.z = fieldLength;
            road->SetLocalScale(s);
        }
        // One repeat for every 6 units of length: a field of 57.84 gives 9.64 repeats.
        roadTextureTiling = {1.0f, fieldLength / 6.0f};
    } else {
        // With 10 rows, 4.82 * 11 / 6 is 8.84, rounded up to 9; the extra piece below makes 10, or
        // 60 units of road under a field of 57.84.
        const int n = static_cast<int>(
            std::ceil(frontOffset * static_cast<float>(numOfRow + 1) / roadLength));
        roadPieces = roadItem ? n + 1 : 0;
        // The single road is shrunk to nothing here, since the separate pieces take its place.
        if (eng::Transform* road = singleRoad.get()) road->SetLocalScale(eng::Vec3::zero);
    }
    UpdateReach();
}

int BreakBlockBuilder::PlannedDamage(int index) const {
    if (index < 1 || index > FieldRows()) return 0;
    return plan[static_cast<size_t>(index - 1)].damage;
}

bool BreakBlockBuilder::PlannedTall(int index, int place) const {
    if (index < 1 || index > FieldRows() || place < 0 || place > 2) return false;
    return (plan[static_cast<size_t>(index - 1)].tall >> place) & 1u;
}

// Works from distances measured along buildDir from fieldOrigin. It takes down first and makes
// afterwards, so normal blocks freed at the back can be used again at the front in the same call.
void BreakBlockBuilder::UpdateReach() {
    if (plan.empty() && roadPieces == 0) return;
    // Along the field, the farthest point within reach of any viewer, and the nearest viewer.
    float ahead = -std::numeric_limits<float>::infinity();
    float behind = std::numeric_limits<float>::infinity();
    bool viewed = false;
    // Treats the view as a sphere and finds where it leaves the field's centre line. An eye 20
    // along and 30 to the side with reach 50 gets 20 + sqrt(2500 - 900), which is 60. A sphere
    // that misses the line adds nothing ahead, but the eye still holds back the taking down.
    auto look = [&](const eng::Vector3& eye, float reach) {
        viewed = true;
        const eng::Vector3 offset = eye - fieldOrigin;
        const float along = glm::dot(offset, buildDir);
        behind = std::min(behind, along);
        const float across = glm::dot(offset, offset) - along * along;
        const float r2 = reach * reach;
        if (across <= r2) ahead = std::max(ahead, along + std::sqrt(r2 - std::max(across, 0.0f)));
    };
    if (const eng::Camera* view = eng::Camera::Main(camera)) {
        // A far plane that is not finite counts as 0, leaving only the margin; otherwise the whole
        // field would be made at once.
        const float far = std::isfinite(view->farClipPlane) ? view->farClipPlane : 0.0f;
        look(view->transform()->GetPosition(), std::max(far, 0.0f) + kReachMargin);
    }
    if (const PlayerCon* rig = PlayerCon::ins.Get())
        look(rig->transform()->GetPosition(), kReachWithoutCamera + kReachMargin);
    // The reach is then 280, so with a spacing of 4.82 rows up to 58 (279.56) are made.
    if (!viewed) {
        // Nobody to see it: the field shows its start as the game camera would see it.
        ahead = kReachWithoutCamera + kReachMargin;
    }

    if (viewed) {
        // Measured from the rearmost viewer. With that viewer at 100 the limit is 60, so row 12 at
        // 57.84 goes and row 13 at 62.66 stays.
        const float gone = behind - kKeepBehind;
        while (firstRow < nextRow && frontOffset * static_cast<float>(firstRow) < gone)
            TakeDownFirstRow();
        // A piece is judged by its far end, so it remains while any of it is inside the limit.
        while (firstPiece < nextPiece && 6.0f * static_cast<float>(firstPiece + 1) < gone) {
            if (!spawnRoad.empty()) {
                if (eng::GameObject* o = spawnRoad.front().object()) eng::Destroy(o);
                spawnRoad.erase(spawnRoad.begin());
            }
            ++firstPiece;
        }
    }
    while (nextRow <= FieldRows() && frontOffset * static_cast<float>(nextRow) <= ahead)
        MakeRow(nextRow++);
    std::optional<eng::Quaternion> along;  // worked out in a frame that lays a piece: few do
    while (nextPiece < roadPieces && 6.0f * static_cast<float>(nextPiece) <= ahead) {
        // The piece is placed by its centre, 3 units past its near edge, and half a unit below the
        // field's origin.
        const eng::Vector3 at =
            fieldOrigin + buildDir * (6.0f * static_cast<float>(nextPiece) + 3.0f) - pieceUp * 0.5f;
        if (!along) along = eng::LookRotation(buildDir);
        spawnRoad.push_back(roadItem.Instantiate(at, *along));
        ++nextPiece;
    }
}

void BreakBlockBuilder::MakeRow(int index) {
    const RowPlan& row = plan[static_cast<size_t>(index - 1)];
    eng::GameObject* node = eng::CreateGameObject("Break Block Row " + std::to_string(index));
    t = node;
    tempParent.push_back(t);
    // Spawn takes the damage and the row node from the members damage and t, so both must be set
    // before the three calls.
    damage = row.damage;
    const eng::Vector3 p = fieldOrigin + buildDir * frontOffset * static_cast<float>(index);
    Spawn(p, row.tall & 1u);
    Spawn(p + sideDir * sideOffset, row.tall & 2u);
    Spawn(p - sideDir * sideOffset, row.tall & 4u);
}

void BreakBlockBuilder::TakeDownFirstRow() {
    // Advances before the early returns, because the loop in UpdateReach relies on it to end.
    ++firstRow;
    if (tempParent.empty()) return;
    const PlayerNode row = tempParent.front();
    tempParent.erase(tempParent.begin());
    eng::Transform* node = row.get();
    if (node == nullptr) return;
    // Long out of the ball's way: nothing of it is broken now, so nothing counts.
    const bool counting = IsSpawnEffect;
    // Putting a block away deactivates it, which would otherwise run OnDisable's effects and pay
    // money for it.
    IsSpawnEffect = false;
    // A copy is walked because Push takes blocks out of the row and so changes its children.
    const std::vector<eng::Transform*> children = node->Children();
    for (eng::Transform* child : children) {
        BreakBlock* block = child->gameObject()->GetComponent<BreakBlock>();
        if (block == nullptr) continue;
        if (block->isBigger) {
            std::erase_if(spawnedTallBlock,
                          [block](const eng::Ref<BreakBlock>& ref) { return ref.Get() == block; });
            eng::Destroy(block->gameObject());
        } else {
            Push(block);
        }
    }
    // Comes after the normal blocks have been detached, or they would be destroyed with the row.
    eng::Destroy(node->gameObject());
    IsSpawnEffect = counting;
}

void BreakBlockBuilder::Spawn(const eng::Vector3& position, bool tall) {
    BreakBlock* block = nullptr;
    if (tall) {
        // Tall blocks are not pooled: each is a new copy, destroyed when its row or the field
        // goes.
        eng::GameObject* copy =
            tallBreakBlockPrefabs ? tallBreakBlockPrefabs.Instantiate(position, lookDir) : nullptr;
        block = copy ? copy->GetComponent<BreakBlock>() : nullptr;
        if (block != nullptr) {
            block->isBreak = false;
            block->SetBlockDamage(damage, t.get(), specialColor);
            spawnedTallBlock.push_back(block);
        }
    } else {
        block = Pop(position, lookDir);
        if (block != nullptr) block->SetBlockDamage(damage, t.get());
    }
    b = block;
}

// Takes the most recently returned block, dropping entries that are gone or being destroyed. Only
// when the pool runs dry is a new one made and recorded in spawnBreakBlock, where RetrieveBlock
// finds it; without a usable template the result is null.
BreakBlock* BreakBlockBuilder::Check() {
    while (!pool.empty()) {
        BreakBlock* top = pool.back().Get();
        pool.pop_back();
        if (top != nullptr && !top->gameObject()->IsDestroying()) return top;
    }
    eng::GameObject* copy = breakBlockPrefabs ? breakBlockPrefabs.Instantiate() : nullptr;
    BreakBlock* block = copy ? copy->GetComponent<BreakBlock>() : nullptr;
    if (block != nullptr) spawnBreakBlock.push_back(block);
    return block;
}

BreakBlock* BreakBlockBuilder::Pop(const eng::Vector3& position, const eng::Quaternion& rotation) {
    BreakBlock* block = Check();
    if (block == nullptr) return nullptr;
    block->gameObject()->SetActive(true);
    block->transform()->SetPositionAndRotation(position, rotation);
    block->isBreak = false;
    return block;
}

void BreakBlockBuilder::Push(BreakBlock* breakBlock) {
    if (breakBlock == nullptr) return;
    bool inPool = false;
    // RetrieveBlock pushes every normal block, including those already idle. A second entry would
    // let one block be handed out for two places.
    for (const eng::Ref<BreakBlock>& ref : pool)
        if (ref.Get() == breakBlock) inPool = true;
    if (!inPool) pool.push_back(breakBlock);
    breakBlock->gameObject()->SetActive(false);
    breakBlock->OnDespawn();
}

// One write recolours all blocks drawing with the shared material; tall blocks keep their special
// colour.
void BreakBlockBuilder::UpdateColor(float per) {
    if (material) material->color = colorBlock.Evaluate(per);
}

void BreakBlockBuilder::UpdateBestDist(float bestDist) {
    if (eng::Transform* marker = bestDistTrans.get())
        marker->SetPosition(transform()->GetPosition() + buildDir * bestDist);
}

// Works once per Setup: SetUnfollow leaves isParent set, so later calls do nothing until the next
// field.
void BreakBlockBuilder::SetFollow(eng::Transform* follow) {
    if (isParent) return;
    isParent = true;
    if (eng::Transform* marker = bestDistTrans.get()) marker->SetParent(follow, true);
}

void BreakBlockBuilder::SetUnfollow() {
    // Keeps the world position, so the marker stays where the ride ended.
    if (eng::Transform* marker = bestDistTrans.get()) marker->SetParent(nullptr, true);
}

void BreakBlockBuilder::SplashMoney() {
    for (const eng::Ref<eng::ParticleSystem>& ref : moneyEffect)
        if (eng::ParticleSystem* splash = ref.Get()) splash->Play();
}

void BreakBlockBuilder::RetrieveBlock() {
    // Turned off before any block is put away, so clearing pays nothing; it stays off until Build
    // or SetIsSpawnEffect turns it on.
    IsSpawnEffect = false;
    // Normal blocks leave their rows here, ahead of the rows' destruction, and survive for the
    // next field.
    for (const eng::Ref<BreakBlock>& ref : spawnBreakBlock) Push(ref.Get());
    for (const PlayerNode& row : tempParent)
        if (eng::GameObject* o = row.object()) eng::Destroy(o);
    tempParent.clear();
    for (const PlayerNode& road : spawnRoad)
        if (eng::GameObject* o = road.object()) eng::Destroy(o);
    spawnRoad.clear();
    for (auto it = spawnedTallBlock.rbegin(); it != spawnedTallBlock.rend(); ++it)
        if (BreakBlock* tall = it->Get()) eng::Destroy(tall->gameObject());
    spawnedTallBlock.clear();
    // With no plan and no road pieces, UpdateReach returns at once until the next Build.
    plan.clear();
    firstRow = nextRow = 1;
    firstPiece = nextPiece = roadPieces = 0;
}

void BreakBlockBuilder::TakeTemplates() {
    const AssetHolder* assets = AssetHolder::ins.Get();
    const GameConfigSO* config = assets ? assets->gameConfigSO.get() : nullptr;
    if (config == nullptr) {
        eng::Log::Error(
            "Block field: no game configuration; the blocks take their built-in shapes");
        breakBlockPrefabs = BreakBlockTemplate(TemplateDesc{"", "BreakBlock", {}}, false, material);
        // Tall blocks get no shared material, so tinting one with specialColor leaves the normal
        // blocks alone.
        tallBreakBlockPrefabs =
            BreakBlockTemplate(TemplateDesc{"", "TallBreakBlock", {}}, true, nullptr);
        return;
    }
    breakBlockPrefabs = BreakBlockTemplate(config->breakBlockPrefabs, false, material);
    tallBreakBlockPrefabs = BreakBlockTemplate(config->tallBreakBlockPrefabs, true, nullptr);
}
