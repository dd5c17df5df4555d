#pragma once

#include <memory>

#include "frame/ConfigAssets.h"
#include "frame/SingleTons.h"

// The scene's way to the configuration assets. Its six references are designer-set; when the
// scene builder leaves them empty they are taken from the ConfigAssets registered with the
// engine's services.
class AssetHolder : public SingleTons<AssetHolder> {
public:
    std::shared_ptr<const AudioClipSO> audioClipSO;
    std::shared_ptr<const CameraPosSO> cameraPosSO;
    std::shared_ptr<const GameConfigSO> gameConfigSO;
    std::shared_ptr<const LevelStorageSO> levelStorage;
    std::shared_ptr<const EffectListSO> effectListSO;
    std::shared_ptr<const MapObjectSO> mapObjectSO;

    void Awake() override;
    void Assign(const ConfigAssets& assets);
};
