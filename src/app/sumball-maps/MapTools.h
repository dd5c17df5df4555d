#pragma once

// The map tool's longer commands, each in a file of its own.

#include <memory>
#include <string>
#include <vector>

#include "app/Usage.h"
#include "track/MapData.h"
#include "track/MapLoader.h"

// Reads a map file (any path), capped in size; a missing or unreadable file is an error.
MapLoadResult LoadMapFile(const std::string& path);
// The files of the game's level list in `dataDir`, in level order and relative to that folder
// (which becomes the data root), or the errors reading the list.
bool ShippedMapFiles(const std::string& dataDir, std::vector<std::string>& files,
                     std::string& errors);

// sumball-maps prove [--seeds N] [--json] [--jobs N] [--data DIR] [FILE...]
int ProveCommand(const std::vector<std::string>& args, const app::Usage& usage);
// sumball-maps render FILE --out PNG [--width W]
int RenderCommand(const std::vector<std::string>& args, const app::Usage& usage);
