#pragma once

#include <memory>
#include <vector>

#include "frame/ConfigReader.h"
#include "frame/Enums.h"
#include "platform/core/Prefab.h"

// One effect kind and its template (a root with an Effect and a particle system).
struct EffectData {
    EffectType type = EffectType::None;
    eng::Prefab Object;
};

// The effect templates, entry N for EffectType N, each kind once.
//   {"format": 1, "effectDatas": [
//     {"type": "DeathExplode", "lifeTime": 2, "isDestroyOnPush": false,
//      "isDisableOnPushPool": true, "isNotAutoPushToPool": false, "offsetPos": [0, 0, 0],
//      "offsetRot": [0, 0, 0], "localScale": 1,
//      "particles": {"duration": 1, "loop": false, "startLifetime": 0.8, "startSpeed": 6,
//                    "startSize": 0.4, "startColor": "#FF6040FF", "gravityModifier": 1,
//                    "maxParticles": 200, "rateOverTime": 0, "bursts": [{"time": 0, "count":
//                    40}]}},
//     ... 18 entries]}
// Every member but "type" may be left out and takes the value shown in Effect.h.
struct EffectListSO {
    static constexpr const char* kFile = "config/effects.json";

    std::vector<EffectData> effectDatas;

    static std::shared_ptr<EffectListSO> Read(ConfigReader& reader,
                                              const nlohmann::ordered_json& root);
};
