/*
 * Supplies the asset references in two ways: Awake fills just the empty ones from the shared set,
 * and leaves them empty when none is registered, while Assign replaces them whatever they hold.
 */
#include "frame/AssetHolder.h"

#include "platform/core/Engine.h"

void AssetHolder::Awake() {
    SingleTons<AssetHolder>::Awake();
    if (const ConfigAssets* shared = eng::Engine::Current().Services().Get<ConfigAssets>()) {
        if (!audioClipSO) audioClipSO = shared->audioClipSO;
        if (!cameraPosSO) cameraPosSO = shared->cameraPosSO;
        if (!gameConfigSO) gameConfigSO = shared->gameConfigSO;
        if (!levelStorage) levelStorage = shared->levelStorage;
        if (!effectListSO) effectListSO = shared->effectListSO;
        if (!mapObjectSO) mapObjectSO = shared->mapObjectSO;
    }
}

// An empty reference in the source clears the one held here.
void AssetHolder::Assign(const ConfigAssets& assets) {
    audioClipSO = assets.audioClipSO;
    cameraPosSO = assets.cameraPosSO;
    gameConfigSO = assets.gameConfigSO;
    levelStorage = assets.levelStorage;
    effectListSO = assets.effectListSO;
    mapObjectSO = assets.mapObjectSO;
}
