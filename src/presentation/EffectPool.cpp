/*
 * Hands out visual effects by kind and takes them back for reuse. Pop draws from the kind's stack
 * or instantiates the template, then records the effect in activeItem; Push and RetrieveItem move
 * effects back to the stacks. Setup must have run before Pop, since it registers the kinds that
 * Pop accepts. The inPool flag on each effect mirrors its place in a stack and keeps it from being
 * stacked twice.
 */
#include "presentation/EffectPool.h"

#include <algorithm>

#include "frame/AssetHolder.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "presentation/Effect.h"

namespace {
// Gives EffectDatas something lasting to return by reference when there is no list.
const std::vector<EffectData> kNoEffects;
}  // namespace

const std::vector<EffectData>& EffectPool::EffectDatas() const {
    return effectList ? effectList->effectDatas : kNoEffects;
}

void EffectPool::Awake() {
    SingleTons<EffectPool>::Awake();
    if (!effectList)
        if (AssetHolder* assets = AssetHolder::ins.Get()) effectList = assets->effectListSO;
}

void EffectPool::Start() {
    Setup();
}

// Indexing the map creates an empty stack for each kind; no effect is instantiated in advance.
void EffectPool::Setup() {
    for (const EffectData& data : EffectDatas()) itemPool[data.type];
    initialised = true;
}

Effect* EffectPool::CheckValid(EffectType effectType) {
    std::vector<eng::Ref<Effect>>& stack = itemPool[effectType];
    while (!stack.empty()) {
        Effect* effect = stack.back().Get();
        stack.pop_back();
        // An idle effect destroyed from outside the pool is simply forgotten.
        if (effect && !effect->IsDestroying() && !effect->gameObject()->IsDestroying()) {
            effect->inPool = false;
            return effect;
        }
    }
    // The type's number is the position in the list. Null means the kind has no usable template.
    const int index = ToInt(effectType);
    const std::vector<EffectData>& datas = EffectDatas();
    if (index < 0 || static_cast<size_t>(index) >= datas.size() || !datas[index].Object)
        return nullptr;
    eng::GameObject* copy = datas[index].Object.Instantiate();
    return copy->GetComponent<Effect>();
}

Effect* EffectPool::Pop(EffectType kind, const eng::Vector3& position,
                        const eng::Quaternion& rotation) {
    if (!initialised || itemPool.find(kind) == itemPool.end()) {
        eng::Log::Error("EffectPool has no effects of kind " + std::string(EnumName(kind)));
        return nullptr;
    }
    Effect* effect = CheckValid(kind);
    if (!effect) {
        eng::Log::Error("The template of effect " + std::string(EnumName(kind)) +
                        " has no Effect component");
        return nullptr;
    }
    tempEffect = effect;
    // OnSpawn resets the scale and the next line the pose. Both are needed on every reuse, because
    // SetupEffect adds to the position and multiplies the scale.
    effect->OnSpawn();
    effect->transform()->SetPositionAndRotation(position, rotation);
    activeItem.emplace_back(effect);
    return effect;
}

void EffectPool::RemoveActive(const Effect* effect) {
    const eng::ObjectId wanted = effect->GetId();
    // Effects mostly come back in the order they went out, so the match is near the front.
    auto it = std::find_if(activeItem.begin(), activeItem.end(),
                           [wanted](const eng::Ref<Effect>& r) { return r.Id() == wanted; });
    if (it != activeItem.end()) activeItem.erase(it);
}

// An effect that stays shown can still have its countdown running after RetrieveItem took it back.
// Its late Push then finds inPool set and adds no second entry.
void EffectPool::Push(EffectType effectType, Effect* effect) {
    if (!effect) return;
    effect->OnDespawn();
    RemoveActive(effect);
    if (!effect->inPool) {
        effect->inPool = true;
        itemPool[effectType].emplace_back(effect);
    }
}

// Does the work of Push inline, because Push erases from activeItem, which would break this loop.
void EffectPool::RetrieveItem() {
    for (const eng::Ref<Effect>& ref : activeItem) {
        Effect* effect = ref.Get();
        if (!effect || effect->IsDestroying() || effect->gameObject()->IsDestroying()) continue;
        effect->OnDespawn();
        effect->inPool = true;
        itemPool[effect->effectType].push_back(ref);
    }
    activeItem.clear();
}

// Destroys only idle effects; those in use are untouched. The emptied stack stays in the map, so
// the kind can still be popped and DestroyAllPool can call this while iterating.
void EffectPool::DestroyPool(EffectType kind) {
    auto it = itemPool.find(kind);
    if (it == itemPool.end()) return;
    for (const eng::Ref<Effect>& ref : it->second)
        if (Effect* effect = ref.Get()) eng::Destroy(effect->gameObject());
    it->second.clear();
}

void EffectPool::DestroyAllPool() {
    for (auto& [type, stack] : itemPool) DestroyPool(type);
}
