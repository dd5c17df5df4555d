#pragma once

// Seeded map generators; the same arguments always give the same file, on every standard
// library.

#include <cstdint>

#include <nlohmann/json.hpp>

class MapGenerator {
public:
    // For load and frame-cost measurements: a winding road of pieces with `itemCount` items of
    // every kind spread along it.
    static nlohmann::ordered_json GenerateLongMap(int itemCount, uint32_t seed);

    // A playable starting point for authors: a road of `length` units (pieces, or Bézier
    // segments with `bezier`) laid out in stretches of one idea each, drawn from every kind of
    // road item, with the placement rules of the authored maps: hurts always leave a lane free,
    // a gate's better half is a gain, enemy balls roll down the road at the player, a raised
    // stretch starts with a jump and ends with a fall. `difficulty` runs from 0 (easy) to 1
    // (hard): more hurts per 100 units and closer together, gates whose wrong half costs more,
    // larger enemy balls, longer three-way stretches.
    static constexpr float kMinLength = 150.0f;
    static constexpr float kMaxLength = 5000.0f;
    static nlohmann::ordered_json GeneratePlayableMap(uint32_t seed, float difficulty, float length,
                                                      bool bezier);
};
