#pragma once

// Reads map files. A map is a versioned JSON text written by hand; the loader checks all of it
// and either hands back a complete MapData or a list of errors, each naming the file, the JSON
// path of the offending value and what was expected there. It never throws on bad input.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "track/MapData.h"

struct MapError {
    std::string file;
    std::string path;  // "$.items[3].leftType"
    std::string message;

    // "maps/03.json: $.items[3].leftType: expected one of Plus, Minus, Multiple, Divide ..."
    std::string ToString() const;
};

struct MapLoadResult {
    std::optional<MapData> map;
    std::vector<MapError> errors;

    bool Ok() const { return map.has_value(); }
    // Every error on its own line.
    std::string ErrorText() const;
};

class MapLoader {
public:
    static constexpr int FORMAT = 1;
    // Maps nest six levels deep at most; anything far deeper is not a map.
    static constexpr int MAX_DEPTH = 32;
    static constexpr size_t MAX_TEXT_BYTES = size_t(64) << 20;

    // A map of the game's data folder, e.g. "maps/m01_first_roll.json"; a missing or unreadable
    // file is an error like any other.
    static MapLoadResult LoadDataFile(const std::string& relativePath);
    static MapLoadResult LoadText(std::string_view text, const std::string& fileName);
    static MapLoadResult LoadJson(const nlohmann::ordered_json& root, const std::string& fileName);
};
