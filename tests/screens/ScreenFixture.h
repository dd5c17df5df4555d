#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "frame/AssetHolder.h"
#include "frame/AudioManager.h"
#include "frame/DataManager.h"
#include "frame/GameManager.h"
#include "frame/SceneLinks.h"
#include "game/GameScene.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/null/MemoryPreferenceStore.h"
#include "platform/null/NullNetworkReachability.h"
#include "platform/null/NullStoreReview.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "player/MapDataRoad.h"
#include "player/PlayerBalls.h"
#include "player/PlayerCon.h"
#include "player/PlayerInput.h"
#include "player/PlayerRig.h"
#include "presentation/EffectPool.h"
#include "screens/CanvasHome.h"
#include "screens/ScreenOutside.h"
#include "screens/ScreenTemplates.h"
#include "screens/UIManager.h"
#include "services/AdsManager.h"

namespace screens_test {

// Stands in for the gameplay overlay: a screen that writes down what the home state asks of it.
class FakeHud : public UICanvas, public CanvasGameplayLink {
public:
    void DisableOnHome() override { calls.push_back("DisableOnHome"); }
    void PullPowerBar() override { calls.push_back("PullPowerBar"); }
    eng::RectTransform* PowerBarRect() override { return bar.Get(); }
    std::vector<std::string> calls;
    eng::Ref<eng::RectTransform> bar;

    static eng::Prefab Template() {
        return eng::Prefab("FakeHud", [](eng::GameObject& root) {
            root.AddComponent<eng::RectTransform>();
            auto* hud = root.AddComponent<FakeHud>();
            eng::GameObject* bar = eng::CreateGameObject("PowerBar", root.transform());
            hud->bar = bar->AddComponent<eng::RectTransform>();
            root.SetActive(false);
        });
    }
};

// Stands in for the level manager: the money of the level and the next map are set by the test.
class FakeLevel : public eng::Component, public LevelManagerLink {
public:
    void LoadMap() override { ++loads; }
    void UpdateMoney() override { ++updates; }
    int GetEarnedMoney() const override { return earned; }
    int GetLevel() override { return nextMap; }
    int earned = 0;
    int nextMap = 7;
    int loads = 0;
    int updates = 0;
};

struct CallLines {
    std::vector<std::string> lines;
    int Count(const std::string& line) const {
        int n = 0;
        for (const auto& l : lines) n += l == line;
        return n;
    }
    static void Listen(void* self, const std::string& line) {
        static_cast<CallLines*>(self)->lines.push_back(line);
    }
};

// The frame's managers, the screens, a fake overlay and level manager and the player's rig on a
// straight road, stepped at 60 Hz. The record can be changed between Build() and the first Step.
class ScreenScene : public ::testing::Test {
protected:
    ScreenScene() {
        engine.Services().Set<eng::IPreferenceStore>(store);
        engine.Services().Set<eng::INetworkReachability>(net);
        engine.Services().Set<eng::IStoreReview>(review);
        EXPECT_TRUE(GameScene::LoadConfig(engine));
        ScreenOutside::SetCallListener(&CallLines::Listen, &calls);
    }
    ~ScreenScene() override { ScreenOutside::SetCallListener(nullptr, nullptr); }

    // Loads the scene (build index 1, so a level reload builds it again); the game manager's
    // scene start runs at the first Step, so the record can be changed before it.
    void Build() {
        engine.RegisterScene(1, "Screens", [this](eng::Engine&) { BuildObjects(); });
        engine.LoadScene(1);
        engine.Tick(1.0f / 60);
    }
    void BuildObjects() {
        data = engine.CreateGameObject("DataManager")->AddComponent<DataManager>();
        engine.CreateGameObject("AssetHolder")->AddComponent<AssetHolder>();
        gm = engine.CreateGameObject("GameManager")->AddComponent<GameManager>();
        engine.CreateGameObject("AudioManager")->AddComponent<AudioManager>();
        engine.CreateGameObject("EffectPool")->AddComponent<EffectPool>();
        level = engine.CreateGameObject("LevelManager")->AddComponent<FakeLevel>();
        road = engine.CreateGameObject("Map")->AddComponent<MapDataRoad>();
        RoadItemData piece;
        for (int i = 0; i < 5; ++i) piece.listPoint.push_back({0, 0, 100.0f * i});
        road->map.roadList.push_back(piece);
        player = BuildPlayerRig(DefaultBallModels(), DefaultTrails(), DefaultCharacters()).con;

        eng::GameObject* parent = engine.CreateGameObject("Canvas");
        eng::GameObject* uiObject = engine.CreateGameObject("UIManager");
        uiObject->SetActive(false);
        ui = uiObject->AddComponent<UIManager>();
        // The real overlay is replaced by the recording one.
        for (UICanvasRef& ref : CoreScreenTemplates())
            if (ref.Id != UICanvasID::GamePlay) ui->UIRefList.push_back(ref);
        ui->UIRefList.push_back({UICanvasID::GamePlay, FakeHud::Template()});
        ui->UICanvasParentTrans = parent;
        uiObject->SetActive(true);
        engine.CreateGameObject("EventSystem")->AddComponent<eng::EventSystem>();
    }
    // An ads manager of a marketing build: every rewarded advert rewards at once.
    void GrantEveryAdvert() {
        // It survives reloads: one per test.
        if ((ads = AdsManager::Ins.Get()) != nullptr) return;
        eng::GameObject* go = engine.CreateGameObject("AdsManager");
        go->SetActive(false);
        ads = go->AddComponent<AdsManager>();
        ads->isMkt = true;
        go->SetActive(true);
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.Tick(1.0f / 60);
    }
    void StepSeconds(float seconds) { Step(static_cast<int>(seconds * 60.0f + 0.5f)); }

    GameData& Record() { return data->gameData; }
    template <class T>
    T* Screen(UICanvasID id) {
        return dynamic_cast<T*>(ui->GetUICanvas(id));
    }
    bool IsOpen(UICanvasID id) const { return ui->IsUICanvasOpened(id); }
    static bool Shown(const eng::Ref<eng::GameObject>& ref) {
        return ref.Get() != nullptr && ref.Get()->IsActiveSelf();
    }
    static void Press(const eng::Ref<eng::GameObject>& ref) {
        ASSERT_NE(ref.Get(), nullptr);
        ref.Get()->GetComponent<eng::Button>()->Press();
    }

    eng::ScopedLogCapture log;
    CallLines calls;
    std::shared_ptr<eng::MemoryPreferenceStore> store =
        std::make_shared<eng::MemoryPreferenceStore>();
    std::shared_ptr<eng::NullNetworkReachability> net =
        std::make_shared<eng::NullNetworkReachability>();
    std::shared_ptr<eng::NullStoreReview> review = std::make_shared<eng::NullStoreReview>();
    eng::Engine engine;
    DataManager* data = nullptr;
    GameManager* gm = nullptr;
    FakeLevel* level = nullptr;
    MapDataRoad* road = nullptr;
    PlayerCon* player = nullptr;
    UIManager* ui = nullptr;
    AdsManager* ads = nullptr;
};

}  // namespace screens_test
