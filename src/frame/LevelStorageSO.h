#pragma once

#include <memory>
#include <string>
#include <vector>

#include "frame/ConfigReader.h"

// The levels' maps in play order: file names inside the maps folder. The position in the list
// is the map number.
//   {"format": 1, "levelList": ["level_01.json", ...]}
struct LevelStorageSO {
    static constexpr const char* kFile = "maps/index.json";
    static constexpr const char* kFolder = "maps";

    std::vector<std::string> levelList;

    static std::shared_ptr<LevelStorageSO> Read(ConfigReader& reader,
                                                const nlohmann::ordered_json& root);
};
