/*
 * Copies a Bézier map's Object items into records, settings included, and skips gates and trial
 * characters, which are built into the map itself.
 */
#include "track/MapData.h"

std::vector<MapObjectData> MapData::MapObjectDatas() const {
    std::vector<MapObjectData> out;
    if (!isBeizerPath) return out;
    for (const auto& item : items) {
        if (item.kind != MapItemKind::Object) continue;
        out.push_back(
            {item.mapObjectType, item.position, item.rotation, item.localScale, item.settings});
    }
    return out;
}
