/*
 * Start launches a routine that waits for the three advert and config services, sets them up,
 * gives the remote config a short time to arrive and then shows the first adverts. The cooldown
 * clocks run once that has finished. Requests go on to MaxManager or the app-open manager, and
 * their callbacks end in UnlockControl. Blocking the controls also schedules its own unlock, so a
 * silent advert service does not leave the player stuck.
 */
#include "services/AdsManager.h"

#include "frame/GameHelper.h"
#include "frame/GameManager.h"
#include "frame/SceneLinks.h"
#include "frame/SingletonClaim.h"
#include "frame/Timer.h"
#include "platform/core/Engine.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/core/Time.h"
#include "services/AppOpenAdsSeam.h"
#include "services/FirebaseManager.h"
#include "services/MaxManager.h"

void AdsManager::Awake() {
    duplicate = !ClaimSingleton(Ins, this, true);
}

void AdsManager::Start() {
    // A second instance that failed to claim Ins must not run the setup again.
    if (!duplicate) SetupRoutine();
}

void AdsManager::Update() {
    // The clocks stand still during setup, so their starting values from SetupRoutine are intact
    // when it ends.
    if (!_isAdsSetupDone) return;
    const float dt = eng::Time::DeltaTime();
    _timeWatchAds += dt;
    _timeWatchAdsInter += dt;
}

IAppOpenAdsManager* AdsManager::AppOpenAds() {
    return SceneLink<IAppOpenAdsManager>();
}

void AdsManager::ReadBookkeeping() {
    const int now = GameHelper::CurrentTimeInSecond();
    const int today = GameHelper::GetDayNow();
    // The defaults apply to a first launch: both times become now, the day becomes today, and
    // daysPlayed stays 0 because the day difference is 0.
    timeInstall = eng::PlayerPrefs::GetInt("timeInstall", now);
    timeLastOpen = eng::PlayerPrefs::GetInt("timeLastOpen", now);
    dayLastOpen = eng::PlayerPrefs::GetInt("dayLastOpen", today);
    daysPlayed = eng::PlayerPrefs::GetInt("daysPlayed", 0);
    if (today - dayLastOpen >= 1) daysPlayed += 1;
    // timeLastOpen and dayLastOpen go back unchanged: they keep the first start's values.
    eng::PlayerPrefs::SetInt("timeInstall", timeInstall);
    eng::PlayerPrefs::SetInt("timeLastOpen", timeLastOpen);
    eng::PlayerPrefs::SetInt("dayLastOpen", dayLastOpen);
    eng::PlayerPrefs::SetInt("daysPlayed", daysPlayed);
    eng::PlayerPrefs::Save();
}

void AdsManager::SetupRoutine() {
    StartRoutine(eng::Routines::Sequence()
                     .Do([this] {
                         _isAdsSetupDone = false;
                         canShowAds = true;
                         // Both clocks start at their full interval, 15 seconds by default, so the
                         // cooldown counts as already served at launch.
                         _timeWatchAds = timeWatchAds;
                         _timeWatchAdsInter = timeWatchAdsInter;
                         ReadBookkeeping();
                         AOA_FirstOpen = true;
                         AOA_SessionStart = true;
                     })
                     .WaitUntil([] {
                         // This wait has no time limit. The next step uses the app-open manager
                         // and MaxManager without null checks, so both must exist by then.
                         return AppOpenAds() != nullptr && MaxManager::Ins.Get() != nullptr &&
                                FirebaseManager::Ins.Get() != nullptr;
                     })
                     .Do([this] {
                         AppOpenAds()->Setup();
                         MaxManager::Ins.Get()->Setup();
                         remoteWaitTimedOut = false;
                         // Caps the config wait at two seconds, so an offline start still reaches
                         // FinishSetup. The timer is kept out of controlRoutines, so UnlockControl
                         // does not cancel it.
                         Timer::Schedule(this, 2.0f, [this] { remoteWaitTimedOut = true; });
                     })
                     .WaitUntil([this] {
                         const FirebaseManager* firebase = FirebaseManager::Ins.Get();
                         return remoteWaitTimedOut || (firebase && firebase->is_remote_config_done);
                     })
                     .Do([this] { FinishSetup(); }));
}

void AdsManager::FinishSetup() {
    // The FirstGame key is tested before it is written below; the other order would make every
    // launch look like a later one.
    if ((AOA_FirstOpen && !eng::PlayerPrefs::HasKey("FirstGame")) || AOA_SessionStart) ShowAOA();
    eng::PlayerPrefs::SetInt("FirstGame", 1);
    eng::PlayerPrefs::Save();
    if (!isMkt) ShowBanner();
    _isAdsSetupDone = true;
}

void AdsManager::ShowInterstitial(const std::string& placement, std::function<void()> OnFinish) {
    MaxManager* max = MaxManager::Ins.Get();
    // When no interstitial can be shown the caller's continuation still runs at once, so game flow
    // may safely depend on OnFinish.
    if (!canShowAds || isMkt || max == nullptr) {
        if (OnFinish) OnFinish();
        UnlockControl();
        return;
    }
    max->ShowInterstitial(placement, [this, finish = std::move(OnFinish)] {
        if (finish) finish();
        UnlockControl();
    });
}

void AdsManager::ShowRewardedAd(const std::string& nameEvent, std::function<void()> OnFinish,
                                std::function<void()> OnFail) {
    // In this mode the reward is granted straight away without an advert.
    if (isMkt) {
        if (OnFinish) OnFinish();
        return;
    }
    MaxManager* max = MaxManager::Ins.Get();
    // With no wrapper to show the advert, the request is reported as failed and no reward is
    // given.
    if (max == nullptr) {
        if (OnFail) OnFail();
        UnlockControl();
        return;
    }
    max->ShowRewardedAd(
        nameEvent,
        [this, finish = std::move(OnFinish)] {
            if (finish) finish();
            UnlockControl();
        },
        [this, fail = std::move(OnFail)] {
            // The caller's callback runs before the unlock, so the game is still blocked or paused
            // while it does its work.
            if (fail) fail();
            UnlockControl();
        });
}

void AdsManager::ShowBanner() {
    if (MaxManager* max = MaxManager::Ins.Get()) max->ShowBanner();
}

void AdsManager::ShowAOA() {
    if (IAppOpenAdsManager* aoa = AppOpenAds()) aoa->ShowAOA();
}

void AdsManager::ShowAOAPro() {
    // The wait for a connection has no time limit, but its handle is kept, so the next
    // UnlockControl cancels an advert that has not been shown yet.
    controlRoutines.push_back(StartRoutine(eng::Routines::Sequence()
                                               .WaitUntil([] {
                                                   const GameManager* gm = GameManager::ins.Get();
                                                   return gm && gm->IsInternetConnected;
                                               })
                                               .Do([this] { ShowAOA(); })));
}

void AdsManager::DropAOA() {
    if (IAppOpenAdsManager* aoa = AppOpenAds()) aoa->DropShowAOA();
}

void AdsManager::BlockControl() {
    if (eng::GameObject* panel = panelBlockControl.Get()) panel->SetActive(true);
    // The fallback unlock: if no advert callback arrives within two seconds, the panel goes away
    // by itself.
    controlRoutines.push_back(Timer::SchedulePro(this, 2.0f, [this] { UnlockControl(); }));
}

// Unlike BlockControl this also pauses the game. If the time runs out first, the pending app-open
// advert is dropped as well, after the controls are given back.
void AdsManager::BlockControlAOA(float time) {
    if (eng::GameObject* panel = panelBlockControl.Get()) panel->SetActive(true);
    if (GameManager* gm = GameManager::ins.Get()) gm->PauseGame();
    controlRoutines.push_back(Timer::SchedulePro(this, time, [this] {
        UnlockControl();
        DropAOA();
    }));
}

void AdsManager::UnlockControl() {
    std::vector<eng::RoutineHandle> pending;
    // Emptying the member list before stopping anything means the loop works on its own copy, and
    // handles added meanwhile go into the fresh list.
    pending.swap(controlRoutines);
    for (eng::RoutineHandle handle : pending)
        if (handle) StopRoutine(handle);
    // Runs for each kind of block, so the game is unpaused here even when BlockControl did not
    // pause it.
    if (GameManager* gm = GameManager::ins.Get()) gm->UnpauseGame();
    if (eng::GameObject* panel = panelBlockControl.Get()) panel->SetActive(false);
}
