#pragma once

#include <memory>
#include <vector>

#include "frame/ConfigReader.h"
#include "frame/Enums.h"
#include "frame/TemplateDesc.h"

// The templates of the items a map places, indexed by MapObjectType.
//   {"format": 1, "mapObjects": [{"id": "Ban_le", "name": "Ban_le", "settings": {...}}, ...
//    28 entries]}
struct MapObjectSO {
    static constexpr const char* kFile = "config/map_objects.json";

    std::vector<TemplateDesc> mapObjects;

    const TemplateDesc& Get(MapObjectType type) const { return mapObjects.at(ToInt(type)); }

    static std::shared_ptr<MapObjectSO> Read(ConfigReader& reader,
                                             const nlohmann::ordered_json& root);
};
