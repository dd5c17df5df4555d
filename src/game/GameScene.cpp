#include "game/GameScene.h"

#include "bonus/BreakBlockBuilder.h"
#include "frame/AssetHolder.h"
#include "frame/AudioManager.h"
#include "frame/DataManager.h"
#include "frame/GCCollecter.h"
#include "frame/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/ui/EventSystem.h"
#include "presentation/EffectPool.h"
#include "screens/CanvasLoading.h"
#include "screens/ConsentScreen.h"
#include "screens/MKTCheatCanvas.h"
#include "screens/ScreenTemplates.h"
#include "screens/ShopIconBaker.h"
#include "screens/UIManager.h"
#include "services/AdsManager.h"
#include "services/AppOpenAdsManager.h"
#include "services/CDPR_CCPA.h"
#include "services/FirebaseManager.h"
#include "services/MaxManager.h"
#include "track/LevelSceneParts.h"

namespace {

// The screens and their templates, in the order the manager registers them. Each screen adds
// its entry here.
std::vector<UICanvasRef> ScreenTemplates() {
    return CoreScreenTemplates();
}

template <class T>
T* AddManager(eng::Engine& engine, const char* name) {
    return engine.CreateGameObject(name)->AddComponent<T>();
}

// The advert side lives across scene loads: the start-up scene makes it once, and a game scene
// started directly (tests, tools, the simulator) makes what is missing.
void EnsureAdvertObjects(eng::Engine& engine) {
    if (AdsManager::Ins.Get() == nullptr) AddManager<AdsManager>(engine, "AdsManager");
    if (FirebaseManager::Ins.Get() == nullptr) {
        // Under the ads manager's object, so that it survives the loads with it.
        AdsManager* ads = AdsManager::Ins.Get();
        engine.CreateGameObject("FirebaseManager", ads ? ads->transform() : nullptr)
            ->AddComponent<FirebaseManager>();
    }
    if (MaxManager::Ins.Get() == nullptr) AddManager<MaxManager>(engine, "MaxManager");
    if (AppOpenAdsManager::Instance.Get() == nullptr)
        AddManager<AppOpenAdsManager>(engine, "AppOpenAdsManager");
}

}  // namespace

void GameScene::Register(eng::Engine& engine) {
    engine.RegisterScene(kStartupIndex, "Startup", BuildStartup);
    engine.RegisterScene(kGameIndex, "Game", BuildGame);
}

bool GameScene::LoadConfig(eng::Engine& engine) {
    if (engine.Services().Get<ConfigAssets>()) return true;
    ConfigAssets::LoadResult result = ConfigAssets::Load();
    if (!result.Ok()) {
        eng::Log::Error("The game configuration has errors:");
        for (const ConfigError& e : result.errors) eng::Log::Error(e.ToString());
        return false;
    }
    engine.Services().Set<ConfigAssets>(result.assets);
    return true;
}

void GameScene::BuildStartup(eng::Engine& engine) {
    GCCollecter::EnsureOne();
    EnsureAdvertObjects(engine);
    const GameStartOptions* options = engine.Services().Get<GameStartOptions>();
    if (options && options->privacyConsent && CDPR_CCPA::Ins.Get() == nullptr)
        ConsentScreen::Create();
    if (options && options->testerPanel && !engine.FindObjectOfType<MKTCheatCanvas>(true))
        MKTCheatCanvas::Create();
    CanvasLoading::Build(engine, kGameIndex);
    // The shop icons are taken from the models while the loading screen shows.
    engine.CreateGameObject("ShopIconBaker")->AddComponent<ShopIconBaker>();
}

void GameScene::BuildGame(eng::Engine& engine) {
    if (!LoadConfig(engine)) {
        engine.RequestQuit();
        return;
    }
    // Normally made by the start-up scene; a game scene started directly (tests, tools) makes it.
    GCCollecter::EnsureOne();
    EnsureAdvertObjects(engine);

    // Order matters: the asset holder and the record exist before the managers that read them.
    AddManager<DataManager>(engine, "DataManager");
    AddManager<AssetHolder>(engine, "AssetHolder");
    AddManager<GameManager>(engine, "GameManager");
    AddManager<AudioManager>(engine, "AudioManager");
    AddManager<EffectPool>(engine, "EffectPool");
    BuildBreakBlockBuilder();
    BuildLevelSceneParts();

    eng::GameObject* canvasRoot = engine.CreateGameObject("Canvas");
    eng::GameObject* ui = engine.CreateGameObject("UIManager");
    ui->SetActive(false);
    auto* uiManager = ui->AddComponent<UIManager>();
    uiManager->UIRefList = ScreenTemplates();
    uiManager->UICanvasParentTrans = canvasRoot;
    ui->SetActive(true);
    // Routes touches to the screens.
    engine.CreateGameObject("EventSystem")->AddComponent<eng::EventSystem>();
    // Any shop icons the loading screen had no time for.
    engine.CreateGameObject("ShopIconBaker")->AddComponent<ShopIconBaker>();

    // Once per start, when the loading screen hands over to the first level: the consent panel
    // (on a first start) covers the home screen before it takes a touch.
    if (CDPR_CCPA* consent = CDPR_CCPA::Ins.Get(); consent && !consent->SetupStarted())
        consent->Setup();
}
