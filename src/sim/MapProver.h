#pragma once

// Plays one map headless with the simulator's bot, as the first level of a new record: what the
// map tools use to prove that a map can be won.

#include <cstdint>
#include <memory>
#include <string>

#include "sim/Simulator.h"
#include "track/MapData.h"

// The level's summary (result "win", "lose" or "timeout"); `error` is set and the result is
// "error" when the game scene could not be built.
LevelSummary PlayMapOnce(std::shared_ptr<const MapData> map, uint32_t seed, std::string& error);
