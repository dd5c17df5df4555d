#pragma once

#include <string>

namespace eng {
class Engine;
}

// The map author's two ways of starting the game on one map file.
namespace AuthorModes {

// `sumball --map FILE` plays in a save folder of its own, never the player's: made in the
// system's temporary folder and removed with everything in it at the end.
class ThrowawaySaveFolder {
public:
    ThrowawaySaveFolder();
    ~ThrowawaySaveFolder();
    ThrowawaySaveFolder(const ThrowawaySaveFolder&) = delete;
    ThrowawaySaveFolder& operator=(const ThrowawaySaveFolder&) = delete;
    const std::string& Path() const { return path; }

private:
    std::string path;
};

// Makes FILE the game's only level, reloaded when it changes; false (the errors printed) when
// the configuration or the file cannot be used. Call before the start-up scene loads.
bool StartMapPlaytest(eng::Engine& engine, const std::string& file);

// Loads a scene of just the map and the preview ride, with its time on screen; false (the errors
// printed) when the file cannot be used.
bool StartMapPreview(eng::Engine& engine, const std::string& file);

}  // namespace AuthorModes
