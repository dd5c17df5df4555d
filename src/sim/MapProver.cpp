/*
 * Starts a fresh simulator, puts the given map in the first level slot, points the record at that
 * slot, reloads the game scene and plays it once. Failures before play return early with the
 * "error" summary and a filled error text.
 */
#include "sim/MapProver.h"

#include "frame/DataManager.h"
#include "frame/GameData.h"
#include "frame/LevelStorageSO.h"
#include "game/GameScene.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "track/LevelManager.h"
#include "track/MapLibrary.h"

LevelSummary PlayMapOnce(std::shared_ptr<const MapData> map, uint32_t seed, std::string& error) {
    LevelSummary failed;
    failed.result = "error";
    SimOptions options;
    options.seed = seed;
    Simulator sim(options);
    if (!sim.Start(error) || !sim.EnterGameScene(error)) return failed;
    LevelManager* levels = LevelManager::ins.Get();
    DataManager* data = DataManager::ins.Get();
    if (levels == nullptr || levels->levelStorage == nullptr ||
        levels->levelStorage->levelList.empty() || data == nullptr) {
        error = "the game scene has no level list";
        return failed;
    }
    // The map takes the first level's place; the reloaded scene reads the record back from the
    // (in-memory) store, so the level is stored first.
    MapLibrary::Current().Put(levels->levelStorage->levelList[0], std::move(map));
    data->gameData.level = 0;
    data->gameData.curLevelPrefabs = 0;
    data->SaveData();
    sim.GetEngine().LoadScene(GameScene::kGameIndex);
    // EnterGameScene is content with a game scene that already has a map, so this frame lets the
    // reload happen first; otherwise the old map could pass the check.
    sim.Step();
    if (!sim.EnterGameScene(error)) return failed;
    LevelSummary summary = sim.PlayLevel();
    sim.Quit();
    return summary;
}
