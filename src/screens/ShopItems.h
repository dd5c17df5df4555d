#pragma once

#include <string>
#include <vector>

#include "frame/AssetHolder.h"
#include "frame/Enums.h"
#include "frame/GameConfigSO.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

// What both shops read their buttons from: the game configuration's per-item lists, taken by
// the item's number, and the objects they show or hide, any of which may be gone.
namespace ShopItems {

inline void SetActive(const eng::Ref<eng::GameObject>& ref, bool active) {
    if (eng::GameObject* go = ref.Get()) go->SetActive(active);
}

// None before the asset holder exists (a shop opened by a test without the game's managers).
inline const GameConfigSO* Config() {
    const AssetHolder* assets = AssetHolder::ins.Get();
    return assets ? assets->gameConfigSO.get() : nullptr;
}

// The item's entry of a configuration list; empty when the list is too short for it.
template <typename Id>
std::string Entry(const std::vector<std::string>& list, Id id) {
    const size_t i = static_cast<size_t>(ToInt(id));
    return i < list.size() ? list[i] : std::string();
}

}  // namespace ShopItems
