/*
 * Loads the six configuration files and hands them out only as a complete set. Load runs LoadOne
 * for each file, which reads the text, parses it, lets the asset type build itself and adds any
 * problems to one shared list. A single entry in that list leaves the result without assets.
 */
#include "frame/ConfigAssets.h"

#include "frame/AudioClipSO.h"
#include "frame/CameraPosSO.h"
#include "frame/GameConfigSO.h"
#include "frame/LevelStorageSO.h"
#include "frame/MapObjectSO.h"
#include "platform/core/DataFiles.h"
#include "platform/core/JsonSafety.h"
// The effect templates hold effect components, so their reader lives with the effect pool.
#include "presentation/EffectListSO.h"

namespace {

constexpr int kFormat = 1;

// Reads one file with the asset's reader; the asset is null when the file had any problem.
template <class T>
std::shared_ptr<const T> LoadOne(const char* file, std::vector<ConfigError>& errors) {
    ConfigReader reader(file);
    std::string why;
    std::optional<std::string> text = eng::DataFiles::ReadText(file, &why);
    if (!text) {
        reader.Fail("$", "expected the file to exist and be readable: " + why);
    } else if (auto root = reader.ParseRoot(*text, kFormat)) {
        // The asset type reports into the reader and may return a half-filled object, so Ok is
        // asked afterwards and decides whether it is kept.
        std::shared_ptr<T> asset = T::Read(reader, *root);
        eng::ReleaseJsonTree(*root);
        if (reader.Ok()) return asset;
    }
    // Reached after a failed read, a failed parse and a rejected asset alike.
    errors.insert(errors.end(), reader.errors.begin(), reader.errors.end());
    return nullptr;
}

}  // namespace

std::string ConfigAssets::LoadResult::ErrorText() const {
    std::string out;
    for (const ConfigError& e : errors) out += e.ToString() + "\n";
    return out;
}

std::vector<std::string> ConfigAssets::FileNames() {
    // Must name the same files as Load below; nothing ties the two lists together.
    return {AudioClipSO::kFile,    CameraPosSO::kFile,  GameConfigSO::kFile,
            LevelStorageSO::kFile, EffectListSO::kFile, MapObjectSO::kFile};
}

ConfigAssets::LoadResult ConfigAssets::Load() {
    LoadResult result;
    auto assets = std::make_shared<ConfigAssets>();
    assets->audioClipSO = LoadOne<AudioClipSO>(AudioClipSO::kFile, result.errors);
    assets->cameraPosSO = LoadOne<CameraPosSO>(CameraPosSO::kFile, result.errors);
    assets->gameConfigSO = LoadOne<GameConfigSO>(GameConfigSO::kFile, result.errors);
    assets->levelStorage = LoadOne<LevelStorageSO>(LevelStorageSO::kFile, result.errors);
    assets->effectListSO = LoadOne<EffectListSO>(EffectListSO::kFile, result.errors);
    assets->mapObjectSO = LoadOne<MapObjectSO>(MapObjectSO::kFile, result.errors);
    if (result.errors.empty()) result.assets = std::move(assets);
    return result;
}
