#pragma once

#include <memory>
#include <vector>

#include "frame/Enums.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Prefab.h"

namespace eng {
class Transform;
}

// Marks the root of a road item created from the item template list: its kind and its own node.
class MapObject : public eng::Component {
public:
    eng::Ref<eng::GameObject> node;
    MapObjectType mapObjectType = MapObjectType::Ban_le;
};

// The item template list, indexed by MapObjectType: what a Bézier map's stored records are
// created from. One list per engine, built on first use.
class MapObjectTemplates {
public:
    static std::shared_ptr<const MapObjectTemplates> Build();
    static std::shared_ptr<const MapObjectTemplates> Current();

    const eng::Prefab* Get(MapObjectType type) const;
    // A copy of the kind's template at the scene root (or under `parent`), marked with its kind.
    eng::GameObject* Create(MapObjectType type, eng::Transform* parent = nullptr) const;
    size_t Count() const { return mapObjects.size(); }

private:
    std::vector<eng::Prefab> mapObjects;
};
