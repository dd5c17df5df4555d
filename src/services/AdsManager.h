#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "frame/IRemoteSwitches.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

class IAppOpenAdsManager;

// The one entry point for adverts: starts the advert services in order at launch, keeps the
// install and play-day bookkeeping, runs the two cooldown clocks that space interstitials out,
// blocks the controls while an advert opens, and forwards requests to the mediation wrapper or
// the app-open manager. It also holds the remote switches. One instance; survives scene loads.
class AdsManager : public eng::Component, public IRemoteSwitches {
public:
    static inline eng::Ref<AdsManager> Ins;

    // Settings (remote ones are overwritten by the fetch).
    bool isMkt = false;
    bool canShowAds = true;
    float timeWatchAds = 15.0f;
    float timeWatchAdsInter = 15.0f;
    float AOAWaitTime = 5.0f;
    bool isShowAdsInLv1_2 = true;
    bool AOA_FirstOpen = false;
    bool AOA_SessionStart = false;
    bool AOA_SwitchApps = false;
    int64_t AOA_SwitchApps_Seconds = 0;
    bool Inter_Alphabet_exit = false;
    bool Inter_Ball_exit = false;
    bool Is_One_Shot_Obstacle = false;
    int64_t Base_Ball_Addiction_Unlock_Gap = 0;
    bool Is_Speed_Up_On_Road = false;
    int32_t Speed_up_on_running_level_threshold = 0;
    bool Is_Unlock_Item_On_Trial = false;
    bool Is_App_Review = false;

    // Bookkeeping.
    int timeInstall = 0;
    int timeLastOpen = 0;
    int daysPlayed = 0;
    int dayLastOpen = 0;
    eng::Ref<eng::GameObject> panelBlockControl;  // designer-set; may be absent

    float _timeWatchAds = 0.0f;
    float _timeWatchAdsInter = 0.0f;
    bool _isAdsSetupDone = false;

    void Awake() override;
    void Start() override;
    void Update() override;

    void ShowInterstitial(const std::string& placement, std::function<void()> OnFinish);
    void ShowRewardedAd(const std::string& nameEvent, std::function<void()> OnFinish,
                        std::function<void()> OnFail);
    void ShowBanner();
    void ShowAOA();
    void ShowAOAPro();
    void DropAOA();
    void BlockControl();
    void BlockControlAOA(float time);
    void UnlockControl();

    bool GetIsOneShotObstacle() const override { return Is_One_Shot_Obstacle; }

    // The app-open manager in the scene, or null.
    static IAppOpenAdsManager* AppOpenAds();

private:
    void SetupRoutine();
    void ReadBookkeeping();
    void FinishSetup();

    bool duplicate = false;
    bool remoteWaitTimedOut = false;
    // Routines and delayed tasks that an unlock cancels (the automatic unlock, ShowAOAPro's
    // wait). The start-up routine is not among them: an advert callback that unlocks during
    // the first seconds must not leave the adverts half set up.
    std::vector<eng::RoutineHandle> controlRoutines;
};
