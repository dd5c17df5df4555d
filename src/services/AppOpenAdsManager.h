#pragma once

#include <memory>
#include <string>

#include "platform/api/IAppOpenAdService.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "services/AppOpenAdsSeam.h"

// Keeps at most one app-open advert loaded, waits a bounded time for it when one is wanted,
// refuses to show it too close to another advert, and reloads it after each use. It asks for the
// return-to-game advert itself; the ads manager asks for the start-of-game one. While the
// consent screen waits for the player's answer a request is held back, so on a first start the
// consent panel comes first and the advert after it. One instance; survives scene loads.
class AppOpenAdsManager : public eng::Component, public IAppOpenAdsManager {
public:
    static inline eng::Ref<AppOpenAdsManager> Instance;

    // The advert unit, a setting of the publisher's account (read when the manager is created).
    std::string AD_UNIT_ID;
    std::shared_ptr<eng::IAppOpenAd> ad;
    bool isShowingAd = false;
    // Local wall-clock seconds at which the game last went to the background.
    double switchAppsTime = 0.0;
    bool dropAOA = false;
    eng::RoutineHandle i_ShowAOA;
    bool _isLoading = false;
    int _timeLoad = 0;

    void Awake() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;

    void Setup() override;
    void ShowAOA() override;
    void DropShowAOA() override;
    bool IsAdAvailable() const { return ad != nullptr; }

    void LoadAd();
    void ShowAdIfAvailable();

    // Delay before the next load after `failures` failed loads in a row: 2, 4, 8, 16, then 16 s.
    static float RetryDelay(int failures);

private:
    void OnLoaded(std::shared_ptr<eng::IAppOpenAd> loaded, const eng::AppOpenAdError* error);
    void SubscribeTo(eng::IAppOpenAd& shown);
    void OnPresented();
    void OnDismissed();
    void OnFailedToPresent(const std::string& message);
    void StopShowRequest();

    bool duplicate = false;
    bool setupCalled = false;
    eng::RoutineHandle waitTimer;
};
