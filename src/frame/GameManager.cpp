/*
 * Sets up the frame rate and touch input, keeps the play-time clock, and pauses or resumes the
 * game through the engine's time scale. Other scene components are looked up through SceneLink at
 * each use, so a missing one just drops its step. The loss count is static, so it outlives the
 * manager.
 */
#include "frame/GameManager.h"

#include "frame/DataManager.h"
#include "frame/IRemoteSwitches.h"
#include "frame/IRunningStateSource.h"
#include "frame/SceneLinks.h"
#include "frame/Variables.h"
#include "platform/core/Engine.h"
#include "platform/core/ProcessState.h"
#include "platform/core/Time.h"

int GameManager::timeFailed = 0;
namespace {
// Process-wide, back to its first value when an engine starts alone (ProcessState.h).
[[maybe_unused]] const bool kTimeFailedKept =
    eng::ProcessState::RegisterFirstValue("GameManager::timeFailed", GameManager::timeFailed);
}  // namespace

void GameManager::Awake() {
    SingleTons<GameManager>::Awake();
    eng::Engine& engine = eng::Engine::Current();
    eng::Time::SetTargetFrameRate(60);
    engine.GetInput().multiTouchEnabled = false;
    isFlashScreen = true;
    if (const auto* remote = SceneLink<IRemoteSwitches>())
        IsObstacleOneShot = remote->GetIsOneShotObstacle();
}

void GameManager::Update() {
    CheckInternet();
    // Unscaled time keeps a run's slower time scale from shortening the measured play time. The
    // network watch above runs even while paused.
    if (!IsPause && isCount) playTime += eng::Time::UnscaledDeltaTime();
}

void GameManager::PauseGame() {
    eng::Time::SetTimeScale(0.0f);
    IsPause = true;
}

void GameManager::UnpauseGame() {
    const auto* player = SceneLink<IRunningStateSource>();
    const bool running = player != nullptr && player->IsInRunningState();
    eng::Time::SetTimeScale(running ? Variables::DEFAULT_RUNNING_TIME_SCALE : 1.0f);
    IsPause = false;
}

eng::RoutineHandle GameManager::PLayCoroutine(std::unique_ptr<eng::Routine> routine) {
    return StartRoutine(std::move(routine));
}

void GameManager::ReloadLevel() {
    // The record is written before the scene load is requested; without a data manager the reload
    // goes ahead unsaved.
    if (DataManager* data = DataManager::ins.Get()) data->SaveData();
    // Blocks hidden by the unload must be neither paid for nor shown breaking.
    if (auto* blocks = SceneLink<BreakBlockBuilderLink>()) blocks->SetIsSpawnEffect(false);
    eng::Engine& engine = eng::Engine::Current();
    engine.LoadScene(engine.ActiveSceneIndex());
}
