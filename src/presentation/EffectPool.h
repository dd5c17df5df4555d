#pragma once

#include <map>
#include <memory>
#include <vector>

#include "frame/Enums.h"
#include "frame/SingleTons.h"
#include "platform/core/Math.h"
#include "presentation/EffectListSO.h"

class Effect;

// Keeps one stack of idle effects per kind and hands them out, making a new copy from the
// kind's template only when its stack is empty: the number of copies of a kind is the most
// that were ever out at once.
class EffectPool : public SingleTons<EffectPool> {
public:
    const std::vector<EffectData>& EffectDatas() const;
    bool isInit() const { return initialised; }

    std::map<EffectType, std::vector<eng::Ref<Effect>>> itemPool;
    std::vector<eng::Ref<Effect>> activeItem;
    eng::Ref<Effect> tempEffect;

    void Awake() override;
    void Start() override;
    void Setup();

    // An effect of that kind at the given world placement; null (and an error line) when the
    // pool has no stack for the kind (before Setup, or a kind without an entry).
    Effect* Pop(EffectType kind, const eng::Vector3& position,
                const eng::Quaternion& rotation = eng::Quaternion(1, 0, 0, 0));
    void Push(EffectType effectType, Effect* effect);
    // Takes every handed-out effect back at once. Effects destroyed meanwhile (the destroy-on-
    // push kind) are dropped from the list rather than touched.
    void RetrieveItem();
    void DestroyPool(EffectType kind);
    void DestroyAllPool();

    // Designer-set (normally taken from the asset holder at creation).
    std::shared_ptr<const EffectListSO> effectList;

private:
    Effect* CheckValid(EffectType effectType);
    void RemoveActive(const Effect* effect);

    bool initialised = false;
};
