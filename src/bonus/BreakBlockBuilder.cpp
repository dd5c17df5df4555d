#include "bonus/BreakBlockBuilder.h"

#include <cmath>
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
#include "platform/core/render/ParticleSystem.h"

namespace {

// Normal blocks between two tall ones: a draw of 6 to 9 counts down to below zero.
int DrawTallGap() {
    return eng::Random::Range(6, 10);
}

}  // namespace

BonusLevelLink* BreakBlockBuilder::Level() {
    return SceneLink<BonusLevelLink>();
}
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
    self->LookAt(end->GetPosition());
    buildDir = self->Forward();
    sideDir = eng::EulerToQuaternion({0, 90, 0}) * buildDir;
    lookDir = eng::LookRotation(buildDir);
    TakeTemplates();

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
    UpdateBestDist(record ? record->bestDist : 0.0f);
    if (eng::Transform* marker = bestDistTrans.get()) marker->SetRotation(self->GetRotation());
    isParent = false;
}

int BreakBlockBuilder::GetDamage(int index) const {
    if (index <= 4) return 2;
    return damage < 20 ? damage + 2 : damage + 6;
}

void BreakBlockBuilder::Build() {
    IsSpawnEffect = true;
    damage = 2;
    ii = DrawTallGap();
    if (material) material->color = colorBlock.Evaluate(0.0f);
    if (!breakBlockPrefabs) TakeTemplates();

    eng::Transform* self = transform();
    const eng::Vector3 origin = self->GetPosition();
    for (int i = 1; i <= numOfRow; ++i) {
        eng::GameObject* row = eng::CreateGameObject("Break Block Row " + std::to_string(i));
        t = row;
        tempParent.push_back(t);
        damage = GetDamage(i);
        const eng::Vector3 p = origin + buildDir * frontOffset * static_cast<float>(i);
        Spawn(p);
        Spawn(p + sideDir * sideOffset);
        Spawn(p - sideDir * sideOffset);
    }

    const float fieldLength = frontOffset * static_cast<float>(numOfRow + 2);
    BonusMapLink* map = CurMap();
    if (map != nullptr && map->IsBeizerPath()) {
        if (eng::Transform* road = singleRoad.get()) {
            eng::Vector3 s = road->GetLocalScale();
            s.z = fieldLength;
            road->SetLocalScale(s);
        }
        roadTextureTiling = {1.0f, fieldLength / 6.0f};
        return;
    }
    const int n =
        static_cast<int>(std::ceil(frontOffset * static_cast<float>(numOfRow + 1) / roadLength));
    const eng::Vector3 forward = self->Forward();
    const eng::Vector3 up = self->Up();
    const eng::Quaternion along = eng::LookRotation(forward);
    for (int k = 0; k <= n; ++k) {
        if (!roadItem) break;
        const eng::Vector3 at =
            origin + forward * (6.0f * static_cast<float>(k) + 3.0f) - up * 0.5f;
        spawnRoad.push_back(roadItem.Instantiate(at, along));
    }
    if (eng::Transform* road = singleRoad.get()) road->SetLocalScale(eng::Vec3::zero);
}

void BreakBlockBuilder::Spawn(const eng::Vector3& position) {
    BreakBlock* block = nullptr;
    if (ii < 0) {
        eng::GameObject* copy =
            tallBreakBlockPrefabs ? tallBreakBlockPrefabs.Instantiate(position, lookDir) : nullptr;
        block = copy ? copy->GetComponent<BreakBlock>() : nullptr;
        if (block != nullptr) {
            block->isBreak = false;
            block->SetBlockDamage(damage, t.get(), specialColor);
            spawnedTallBlock.push_back(block);
        }
        ii = DrawTallGap();
    } else {
        block = Pop(position, lookDir);
        if (block != nullptr) block->SetBlockDamage(damage, t.get());
        --ii;
    }
    b = block;
}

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
    for (const eng::Ref<BreakBlock>& ref : pool)
        if (ref.Get() == breakBlock) inPool = true;
    if (!inPool) pool.push_back(breakBlock);
    breakBlock->gameObject()->SetActive(false);
    breakBlock->OnDespawn();
}

void BreakBlockBuilder::UpdateColor(float per) {
    if (material) material->color = colorBlock.Evaluate(per);
}

void BreakBlockBuilder::UpdateBestDist(float bestDist) {
    if (eng::Transform* marker = bestDistTrans.get())
        marker->SetPosition(transform()->GetPosition() + buildDir * bestDist);
}

void BreakBlockBuilder::SetFollow(eng::Transform* follow) {
    if (isParent) return;
    isParent = true;
    if (eng::Transform* marker = bestDistTrans.get()) marker->SetParent(follow, true);
}

void BreakBlockBuilder::SetUnfollow() {
    if (eng::Transform* marker = bestDistTrans.get()) marker->SetParent(nullptr, true);
}

void BreakBlockBuilder::SplashMoney() {
    for (const eng::Ref<eng::ParticleSystem>& ref : moneyEffect)
        if (eng::ParticleSystem* splash = ref.Get()) splash->Play();
}

void BreakBlockBuilder::RetrieveBlock() {
    IsSpawnEffect = false;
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
}

void BreakBlockBuilder::TakeTemplates() {
    const AssetHolder* assets = AssetHolder::ins.Get();
    const GameConfigSO* config = assets ? assets->gameConfigSO.get() : nullptr;
    if (config == nullptr) {
        eng::Log::Error(
            "Block field: no game configuration; the blocks take their built-in shapes");
        breakBlockPrefabs = BreakBlockTemplate(TemplateDesc{"", "BreakBlock", {}}, false, material);
        tallBreakBlockPrefabs =
            BreakBlockTemplate(TemplateDesc{"", "TallBreakBlock", {}}, true, nullptr);
        return;
    }
    breakBlockPrefabs = BreakBlockTemplate(config->breakBlockPrefabs, false, material);
    tallBreakBlockPrefabs = BreakBlockTemplate(config->tallBreakBlockPrefabs, true, nullptr);
}
