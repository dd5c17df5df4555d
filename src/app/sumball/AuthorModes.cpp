/*
 * Starts the game on a single map file, either to play it or to watch the preview ride, and
 * provides a temporary save folder. Both starters report map errors on standard error and return
 * false, leaving the caller to stop. The playtest hands the file to MapPlaytest, while the preview
 * parses it here and registers a small scene of its own.
 */
#include "AuthorModes.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "frame/AssetHolder.h"
#include "frame/AudioManager.h"
#include "frame/DataManager.h"
#include "game/GameScene.h"
#include "platform/core/Engine.h"
#include "platform/core/render/Light.h"
#include "track/MapLoader.h"
#include "track/MapPlaytest.h"
#include "track/MapPreview.h"

namespace fs = std::filesystem;

namespace AuthorModes {

ThrowawaySaveFolder::ThrowawaySaveFolder() {
    std::string pattern = (fs::temp_directory_path() / "sumball-map-XXXXXX").string();
    // mkdtemp writes the final name into pattern. If it fails, path stays empty, which a caller
    // can test and which makes the destructor delete nothing.
    if (mkdtemp(pattern.data()) != nullptr) path = pattern;
}

ThrowawaySaveFolder::~ThrowawaySaveFolder() {
    if (path.empty()) return;
    std::error_code ec;
    fs::remove_all(path, ec);
}

bool StartMapPlaytest(eng::Engine& engine, const std::string& file) {
    if (!GameScene::LoadConfig(engine)) return false;  // the errors are in the log
    std::vector<MapError> errors;
    if (MapPlaytest::Start(engine, file, errors) == nullptr) {
        for (const MapError& e : errors) std::fprintf(stderr, "%s\n", e.ToString().c_str());
        return false;
    }
    return true;
}

bool StartMapPreview(eng::Engine& engine, const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    MapLoadResult result = in ? MapLoader::LoadText(text.str(), file) : MapLoadResult{};
    // An unopened file leaves the stream failed; an empty one does not, and goes to the loader as
    // empty text.
    if (!in) result.errors.push_back({file, "$", "expected a readable file"});
    if (!result.Ok()) {
        std::fprintf(stderr, "%s", result.ErrorText().c_str());
        return false;
    }
    if (!GameScene::LoadConfig(engine)) return false;
    // The scene function holds a share of the map, keeping it alive after this call returns.
    auto map = std::make_shared<const MapData>(std::move(*result.map));
    engine.RegisterScene(0, "MapPreview", [map](eng::Engine& e) {
        // The managers the landing sound goes through.
        e.CreateGameObject("DataManager")->AddComponent<DataManager>();
        e.CreateGameObject("AssetHolder")->AddComponent<AssetHolder>();
        e.CreateGameObject("AudioManager")->AddComponent<AudioManager>();
        eng::GameObject* sun = e.CreateGameObject("Sun");
        sun->transform()->SetEulerAngles({50, -30, 0});
        sun->AddComponent<eng::Light>();
        MapPreview::Build(map)->ShowHud();
    });
    engine.LoadScene(0);
    return true;
}

}  // namespace AuthorModes
