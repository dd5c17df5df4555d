#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "track/MapLoader.h"

namespace eng {
class Engine;
class Text;
class WatchedFile;
}  // namespace eng

// A map author's loop: one map file played as the game's only level. The file is watched; when
// it changes and still passes the checks the level is reloaded with it, and when it does not the
// last good map stays and the errors (file, JSON path, what was expected) show on screen until
// the next good edit. Lives across the level reloads.
class MapPlaytest : public eng::Component {
public:
    static constexpr const char* kMapName = "@playtest";
    static constexpr double kPollSeconds = 0.25;

    // Reads and checks the file and makes it the only level of the level list (the game's
    // configuration must be loaded). Null with the errors when the file cannot be played.
    static MapPlaytest* Start(eng::Engine& engine, const std::string& path,
                              std::vector<MapError>& errors);

    const std::vector<MapError>& Errors() const { return errors; }
    // Level reloads made for a good edit.
    int Reloads() const { return reloads; }
    // Looks at the file now rather than at the next poll.
    void CheckNow();

    void Update() override;

private:
    void ShowErrors();

    std::shared_ptr<eng::WatchedFile> file;
    std::vector<MapError> errors;
    int reloads = 0;
    double nextPoll = 0.0;
    eng::Ref<eng::Text> errorText;
};

// A text panel over every screen for the authoring tools (errors, the preview's time): a canvas
// of its own whose text fills the part of the screen between `anchorMin` and `anchorMax`.
eng::Text* MakeToolOverlay(const std::string& name, eng::Vector2 anchorMin, eng::Vector2 anchorMax,
                           eng::Color plate);
