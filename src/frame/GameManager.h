#pragma once

#include <memory>
#include <optional>

#include "frame/Enums.h"
#include "frame/SingleTons.h"
#include "platform/api/IStoreReview.h"
#include "platform/core/Routine.h"

// Pause and resume, the run's play-time clock, the count of runs lost in a row, flags shared by
// gameplay and screens, and the host of the game's delayed tasks and routines. One per scene
// load: its set-up runs again after every reload, so it must not survive scene loads.
class GameManager : public SingleTons<GameManager> {
public:
    bool isFlashScreen = false;
    bool isSpecialOffer = false;
    BallId targetUnlockBall = BallId::Ball0;
    bool IsInternetConnected = true;
    bool isNet = true;
    float playTime = 0.0f;
    bool isCount = false;
    bool IsPause = false;
    // Runs lost in a row. Lives for the process: it survives scene reloads, not a restart.
    static int timeFailed;
    bool IsObstacleOneShot = false;

    void Awake() override;
    void Update() override;

    void PauseGame();
    // Resumes at the running time scale during a run, else at 1.
    void UnpauseGame();
    void StartCounting() { isCount = true; }
    void FailTimeIncrease() { ++timeFailed; }
    void ResetTimeFailed() { timeFailed = 0; }
    int GetTimeFailed() const { return timeFailed; }

    // Starts any routine on the game manager, for code that is not a scene component. The
    // routine ends with this manager (at the next reload at the latest).
    eng::RoutineHandle PLayCoroutine(std::unique_ptr<eng::Routine> routine);
    eng::RoutineHandle PLayCoroutine(eng::RoutineBuilder& builder) {
        return PLayCoroutine(builder.Build());
    }
    eng::RoutineHandle PLayCoroutine(eng::RoutineBuilder&& builder) {
        return PLayCoroutine(builder.Build());
    }

    // Saves the record and loads the active scene again.
    void ReloadLevel();

    // The scene's cycle of play (GameManager_Scene.cpp).

    // Scene start: music, the network check, the home state and the one review request.
    void Start() override;
    // Builds the home state: map, sky, locked input, HUD and home screen, camera at its start.
    void MainMenu();
    // Changes the sky every second level, otherwise applies the stored one.
    void CheckBackground();
    // Has the level manager turn the bonus result into earned money.
    void CalculateEndgame();
    // The per-frame network watch: blocks the game while offline; only a change of state acts.
    void CheckInternet();

    // The store's review client and the flow it returned, held while the review runs.
    std::shared_ptr<eng::IStoreReview> reviewManager;
    std::optional<eng::ReviewInfo> reviewInfo;

private:
    void GoOffline();
    void StartReview();
};
