#pragma once

#include <map>
#include <memory>
#include <string>

#include "track/MapData.h"

// The maps read so far by one engine, by file name, so the scene reload of every level does not
// read and check the same file again. A file that failed is remembered as failed.
class MapLibrary {
public:
    // The engine's library, created on first use.
    static MapLibrary& Current();

    // The map of the data folder's "maps/<fileName>", or null (its errors logged once) when it
    // cannot be read or is not a valid map.
    std::shared_ptr<const MapData> Get(const std::string& fileName);
    // Adds a map under a name (tests, generated maps).
    void Put(const std::string& fileName, std::shared_ptr<const MapData> map);

private:
    std::map<std::string, std::shared_ptr<const MapData>> maps;
};
