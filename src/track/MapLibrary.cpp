/*
 * Keeps loaded maps in a table by file name, so a name stored by an earlier read or by Put is
 * answered from memory without touching the disk.
 */
#include "track/MapLibrary.h"

#include "frame/LevelStorageSO.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "track/MapLoader.h"

MapLibrary& MapLibrary::Current() {
    eng::Engine& engine = eng::Engine::Current();
    if (MapLibrary* existing = engine.Services().Get<MapLibrary>()) return *existing;
    auto created = std::make_shared<MapLibrary>();
    engine.Services().Set<MapLibrary>(created);
    return *created;
}

std::shared_ptr<const MapData> MapLibrary::Get(const std::string& fileName) {
    auto it = maps.find(fileName);
    if (it != maps.end()) return it->second;
    MapLoadResult result =
        MapLoader::LoadDataFile(std::string(LevelStorageSO::kFolder) + "/" + fileName);
    std::shared_ptr<const MapData> map;
    if (result.Ok()) {
        map = std::make_shared<const MapData>(std::move(*result.map));
    } else {
        for (const MapError& e : result.errors) eng::Log::Error(e.ToString());
    }
    // A failed load is stored as null, so later calls for that name return null at once without
    // another read or log; a Put under the same name replaces it.
    maps[fileName] = map;
    return map;
}

void MapLibrary::Put(const std::string& fileName, std::shared_ptr<const MapData> map) {
    maps[fileName] = std::move(map);
}
