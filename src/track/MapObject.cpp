/*
 * Builds one template for each MapObjectType value, shares the list through the engine's services
 * and makes marked copies from it.
 */
#include "track/MapObject.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "track/RoadItemTemplates.h"

std::shared_ptr<const MapObjectTemplates> MapObjectTemplates::Build() {
    auto out = std::make_shared<MapObjectTemplates>();
    // Templates are added in ascending order so that the position in the vector equals the enum
    // value, which Get uses as its index.
    for (int i = 0; i < EnumCount<MapObjectType>(); ++i)
        out->mapObjects.push_back(
            RoadItemTemplates::MapObjectTemplate(static_cast<MapObjectType>(i)));
    return out;
}

std::shared_ptr<const MapObjectTemplates> MapObjectTemplates::Current() {
    eng::Engine& engine = eng::Engine::Current();
    if (auto existing = engine.Services().GetShared<MapObjectTemplates>()) return existing;
    std::shared_ptr<const MapObjectTemplates> built = Build();
    engine.Services().Set<MapObjectTemplates>(std::const_pointer_cast<MapObjectTemplates>(built));
    return built;
}

const eng::Prefab* MapObjectTemplates::Get(MapObjectType type) const {
    const int i = ToInt(type);
    return i >= 0 && i < static_cast<int>(mapObjects.size()) ? &mapObjects[i] : nullptr;
}

eng::GameObject* MapObjectTemplates::Create(MapObjectType type, eng::Transform* parent) const {
    const eng::Prefab* prefab = Get(type);
    // An out-of-range kind or an empty template gives null, so callers have to test the result
    // before using the copy.
    if (prefab == nullptr || !*prefab) return nullptr;
    eng::GameObject* copy = prefab->Instantiate(parent);
    auto* item = copy->AddComponent<MapObject>();
    item->node = copy;
    item->mapObjectType = type;
    return copy;
}
