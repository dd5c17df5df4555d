/*
 * Plays one map file as the whole game and follows its edits. Start stores the checked map in
 * MapLibrary under a fixed name and installs a configuration whose level list holds just that
 * name. Update then polls the file, and CheckNow either replaces the stored map and reloads the
 * level or leaves it alone and shows the errors. The fixed name links the two halves: the level
 * list stays the same while the map behind it changes.
 */
#include "track/MapPlaytest.h"

#include "frame/ConfigAssets.h"
#include "frame/GameManager.h"
#include "frame/LevelStorageSO.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/WatchedFile.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "track/MapLibrary.h"

namespace {

// Over the game's screens and panels.
constexpr int kOrderToolOverlay = 200;

// A failed read is reported in the same form as a bad map, so Start and CheckNow handle a single
// kind of failure.
MapLoadResult ReadMap(const eng::WatchedFile& file) {
    std::string why;
    const auto text = file.ReadText(MapLoader::MAX_TEXT_BYTES, &why);
    if (!text) {
        MapLoadResult result;
        result.errors.push_back({file.Path(), "$", "expected a readable file: " + why});
        return result;
    }
    return MapLoader::LoadText(*text, file.Path());
}

}  // namespace

// The nesting is canvas root, plate, text, and the innermost text is returned. Callers climb from
// it with GetParent, once for the plate and twice for the root, so adding or removing a level here
// breaks them.
eng::Text* MakeToolOverlay(const std::string& name, eng::Vector2 anchorMin, eng::Vector2 anchorMax,
                           eng::Color plate) {
    eng::GameObject* root = eng::CreateGameObject(name);
    root->AddComponent<eng::Canvas>()->sortingOrder = kOrderToolOverlay;
    root->AddComponent<eng::CanvasScaler>()->matchWidthOrHeight = 0.5f;
    root->AddComponent<eng::RectTransform>();
    eng::GameObject* panel = eng::CreateGameObject("Plate", root->transform());
    auto* rect = panel->AddComponent<eng::RectTransform>();
    rect->SetAnchors(anchorMin, anchorMax);
    rect->SetSizeDelta({0, 0});
    auto* image = panel->AddComponent<eng::Image>();
    image->color = plate;
    image->raycastTarget = false;
    eng::GameObject* label = eng::CreateGameObject("Text", panel->transform());
    auto* labelRect = label->AddComponent<eng::RectTransform>();
    labelRect->SetAnchors({0, 0}, {1, 1});
    labelRect->SetSizeDelta({-60, -40});
    auto* text = label->AddComponent<eng::Text>();
    text->fontSize = 34.0f;
    text->color = eng::Color::white;
    text->raycastTarget = false;
    return text;
}

MapPlaytest* MapPlaytest::Start(eng::Engine& engine, const std::string& path,
                                std::vector<MapError>& errors) {
    const ConfigAssets* assets = engine.Services().Get<ConfigAssets>();
    if (assets == nullptr) {
        errors.push_back({path, "$", "the game's configuration is not loaded"});
        return nullptr;
    }
    auto file = std::make_shared<eng::WatchedFile>(path);
    // The file is checked before the library or the configuration is touched, so a failed Start
    // leaves both as they were.
    MapLoadResult first = ReadMap(*file);
    if (!first.Ok()) {
        errors = std::move(first.errors);
        return nullptr;
    }
    MapLibrary::Current().Put(kMapName, std::make_shared<const MapData>(std::move(*first.map)));
    auto levels = std::make_shared<LevelStorageSO>();
    levels->levelList = {kMapName};
    // The level list is replaced in a copy, which leaves the ConfigAssets object the game loaded
    // unchanged.
    auto playtest = std::make_shared<ConfigAssets>(*assets);
    playtest->levelStorage = levels;
    engine.Services().Set<ConfigAssets>(playtest);

    eng::GameObject* object = engine.CreateGameObject("MapPlaytest");
    engine.DontDestroyOnLoad(object);
    auto* watch = object->AddComponent<MapPlaytest>();
    watch->file = file;
    // The content was read just above, so a change reported by this first poll is dropped instead
    // of causing a reload.
    file->Poll();
    eng::Text* text = MakeToolOverlay("MapErrors", {0, 0.45f}, {1, 1}, {0.45f, 0.05f, 0.08f, 0.9f});
    // The canvas root goes under the object that outlives level loads, so the error panel stays
    // with it.
    text->gameObject()->transform()->GetParent()->GetParent()->SetParent(object->transform());
    text->gameObject()->transform()->GetParent()->gameObject()->SetActive(false);
    watch->errorText = text;
    return watch;
}

void MapPlaytest::Update() {
    // Unscaled time keeps the polling going while the game's time scale is zero. A check at 10.0 s
    // sets the next one to 10.25 s.
    const double now = eng::Engine::Current().GetTime().unscaledTime;
    if (now < nextPoll) return;
    nextPoll = now + kPollSeconds;
    CheckNow();
}

void MapPlaytest::CheckNow() {
    if (!file || !file->Poll()) return;
    MapLoadResult result = ReadMap(*file);
    if (!result.Ok()) {
        errors = std::move(result.errors);
        eng::Log::Warning("The edited map has errors; the last good one is kept:");
        for (const MapError& e : errors) eng::Log::Warning(e.ToString());
        ShowErrors();
        return;
    }
    errors.clear();
    ShowErrors();
    // Stored before the reload, so that the restarted level finds the new map under the unchanged
    // name.
    MapLibrary::Current().Put(kMapName, std::make_shared<const MapData>(std::move(*result.map)));
    ++reloads;
    eng::Log::Debug("Map changed: the level is reloaded with " + file->Path());
    if (GameManager* gm = GameManager::ins.Get()) gm->ReloadLevel();
}

void MapPlaytest::ShowErrors() {
    eng::Text* text = errorText.Get();
    if (text == nullptr) return;
    std::string lines =
        errors.empty() ? "" : "This edit has errors; still playing the last good map:\n";
    // Six errors at most are written out and the rest are counted: nine errors give six lines and
    // then "3 more".
    for (size_t i = 0; i < errors.size() && i < 6; ++i) lines += errors[i].ToString() + "\n";
    if (errors.size() > 6) lines += std::to_string(errors.size() - 6) + " more\n";
    text->text = lines;
    text->gameObject()->transform()->GetParent()->gameObject()->SetActive(!errors.empty());
}
