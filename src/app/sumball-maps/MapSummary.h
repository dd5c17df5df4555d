#pragma once

#include <string>

#include "track/MapData.h"

// The text `sumball-maps summary` prints: road length, item counts by kind and a top-down
// sketch of the road with its items.
std::string MapSummaryText(const MapData& map, int columns = 64, int rows = 48);
