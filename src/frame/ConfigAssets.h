#pragma once

#include <memory>
#include <string>
#include <vector>

#include "frame/ConfigReader.h"

struct AudioClipSO;
struct CameraPosSO;
struct GameConfigSO;
struct LevelStorageSO;
struct EffectListSO;
struct MapObjectSO;

// The six authored configuration assets, loaded once per process from the data folder and
// shared by every scene's AssetHolder. They never change after loading.
struct ConfigAssets {
    std::shared_ptr<const AudioClipSO> audioClipSO;
    std::shared_ptr<const CameraPosSO> cameraPosSO;
    std::shared_ptr<const GameConfigSO> gameConfigSO;
    std::shared_ptr<const LevelStorageSO> levelStorage;
    std::shared_ptr<const EffectListSO> effectListSO;
    std::shared_ptr<const MapObjectSO> mapObjectSO;

    struct LoadResult {
        std::shared_ptr<ConfigAssets> assets;  // null when any file failed
        std::vector<ConfigError> errors;
        bool Ok() const { return assets != nullptr; }
        // Every problem on its own line.
        std::string ErrorText() const;
    };

    // Reads all six files of eng::DataFiles::Root() and checks them completely, so that one
    // start-up reports every mistake. Designer errors, not player errors: the game does not
    // start with a broken configuration.
    static LoadResult Load();

    // The data-relative files it reads.
    static std::vector<std::string> FileNames();
};
