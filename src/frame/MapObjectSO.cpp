/*
 * Builds the item templates by passing each mapObjects entry to TemplateDesc::Read, with EnumList
 * working from the entry's id.
 */
#include "frame/MapObjectSO.h"

std::shared_ptr<MapObjectSO> MapObjectSO::Read(ConfigReader& reader,
                                               const nlohmann::ordered_json& root) {
    reader.CheckKnownKeys(root, "$", {"format", "mapObjects"});
    auto so = std::make_shared<MapObjectSO>();
    so->mapObjects = reader.EnumList<MapObjectType, TemplateDesc>(
        root, "$", "mapObjects", "id",
        [&reader](const nlohmann::ordered_json& entry, const std::string& path, MapObjectType) {
            // withId keeps its default of true, so "id" is accepted as a known key.
            return TemplateDesc::Read(reader, entry, path);
        });
    return so;
}
