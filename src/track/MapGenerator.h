#pragma once

// Builds long, valid maps for load and frame-cost measurements: a winding road of pieces with
// `itemCount` items of every kind spread along it, the same map for the same seed.

#include <cstdint>

#include <nlohmann/json.hpp>

class MapGenerator {
public:
    static nlohmann::ordered_json GenerateLongMap(int itemCount, uint32_t seed);
};
