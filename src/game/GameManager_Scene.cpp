// The game manager's part in each scene's cycle of play: the scene start, the home state, the
// network watch, the sky scheme, the end-of-level money and the one store review request.

#include <memory>

#include "frame/AudioManager.h"
#include "frame/DataManager.h"
#include "frame/GameManager.h"
#include "frame/SceneLinks.h"
#include "platform/api/INetworkReachability.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "player/PlayerCon.h"
#include "player/PlayerInput.h"
#include "screens/UIManager.h"
#include "services/AdsManager.h"
#include "services/OutsideServices.h"

namespace {

// The level at which the review is asked for: the fourth level is next.
constexpr int kReviewLevel = 3;

UIManager* Screens() {
    return UIManager::ins.Get();
}

}  // namespace

void GameManager::Start() {
    if (AudioManager* audio = AudioManager::ins.Get()) audio->PlayMusic(MusicType::Casual);

    if (OutsideServices::Reachability().IsReachable()) {
        IsInternetConnected = true;
        isNet = true;
    } else {
        GoOffline();
    }

    MainMenu();

    DataManager* data = DataManager::ins.Get();
    AdsManager* ads = AdsManager::Ins.Get();
    if (data != nullptr && data->gameData.level == kReviewLevel && !data->gameData.isReviewed &&
        ads != nullptr && ads->Is_App_Review) {
        // Set before asking, so the prompt is requested at most once per installation whatever
        // the store answers; it reaches storage with the next save.
        data->gameData.isReviewed = true;
        StartReview();
    }
}

void GameManager::MainMenu() {
    if (auto* level = SceneLink<LevelManagerLink>()) level->LoadMap();
    CheckBackground();
    PlayerInput::SetLockState(true);
    if (UIManager* ui = Screens()) {
        ui->OpenUI(UICanvasID::GamePlay);
        if (auto* hud = SceneLink<CanvasGameplayLink>()) hud->DisableOnHome();
        ui->OpenUI(UICanvasID::Home);
    }
    // No enemy ball may start rolling before the run.
    if (PlayerCon* player = PlayerCon::ins.Get())
        if (eng::GameObject* trigger = player->triggerEnemy.object()) trigger->SetActive(false);
    if (auto* camera = SceneLink<CameraConLink>()) {
        camera->SetCamImmediately(CameraPositionType::CamStartPos);
        camera->SetCamFollow(false);
        camera->ResetCamera();
    }
}

void GameManager::CheckBackground() {
    DataManager* data = DataManager::ins.Get();
    if (data == nullptr) return;
    GameData& record = data->gameData;
    auto* camera = SceneLink<CameraConLink>();
    if (record.level - record.lastChangeBackgroundLevel == 2) {
        if (camera != nullptr) camera->ChangeBackground(true);
        record.lastChangeBackgroundLevel = record.level;
    } else if (camera != nullptr) {
        camera->ChangeBackground(false);
    }
}

void GameManager::CalculateEndgame() {
    if (auto* level = SceneLink<LevelManagerLink>()) level->UpdateMoney();
}

void GameManager::CheckInternet() {
    const bool online = OutsideServices::Reachability().IsReachable();
    if (online && !isNet) {
        isNet = true;
        IsInternetConnected = true;
        UnpauseGame();
        if (UIManager* ui = Screens()) ui->CloseUI(UICanvasID::Inet);
    } else if (!online && isNet) {
        GoOffline();
    }
}

void GameManager::GoOffline() {
    isNet = false;
    IsInternetConnected = false;
    eng::Time::SetTimeScale(0.0f);
    IsPause = true;
    if (UIManager* ui = Screens()) ui->OpenUI(UICanvasID::Inet);
}

void GameManager::StartReview() {
    eng::Engine& engine = eng::Engine::Current();
    reviewManager = engine.Services().GetShared<eng::IStoreReview>();
    if (!reviewManager) {
        eng::Log::Warning("No store review service: the review is not requested");
        return;
    }
    // Request, then launch with what the request returned; each step is polled once a frame.
    struct ReviewSteps {
        std::shared_ptr<eng::ReviewOperation> request;
        std::shared_ptr<eng::ReviewOperation> launch;
    };
    auto steps = std::make_shared<ReviewSteps>();
    StartRoutine(eng::Routines::Sequence()
                     .Do([this, steps] { steps->request = reviewManager->RequestReviewFlow(); })
                     .WaitUntil([steps] { return !steps->request || steps->request->isDone; })
                     .Loop([this, steps]() -> std::optional<eng::Yield> {
                         if (!steps->launch) {
                             if (!steps->request || !steps->request->error.empty())
                                 return std::nullopt;
                             reviewInfo = steps->request->result;
                             steps->launch = reviewManager->LaunchReviewFlow(*reviewInfo);
                         }
                         if (steps->launch && !steps->launch->isDone)
                             return eng::Yield::NextFrame();
                         reviewInfo.reset();
                         return std::nullopt;
                     }));
}
