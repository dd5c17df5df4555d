#include "services/AppOpenAdsManager.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>

#include "frame/GameHelper.h"
#include "frame/SingletonClaim.h"
#include "frame/Timer.h"
#include "frame/WallClock.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "services/AdsManager.h"
#include "services/CDPR_CCPA.h"
#include "services/MaxManager.h"
#include "services/OutsideServices.h"

namespace {

// Adverts on either side of an app-open advert must be this far apart, whatever the
// interstitial cooldown settings say.
constexpr float kMinSecondsSinceOtherAdvert = 15.0f;
constexpr float kShowingHoldSeconds = 3.0f;
constexpr float kDefaultWaitSeconds = 5.0f;

std::string Bool(bool value) {
    return value ? "True" : "False";
}

template <class Number>
std::string Text(Number value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

void Unlock() {
    if (AdsManager* ads = AdsManager::Ins.Get()) ads->UnlockControl();
}

bool ShowingVideoAds() {
    const MaxManager* max = MaxManager::Ins.Get();
    return max != nullptr && max->showingVideoAds;
}

bool ConsentAwaited() {
    const CDPR_CCPA* consent = CDPR_CCPA::Ins.Get();
    return consent != nullptr && consent->AwaitsAnswer();
}

double LocalNow() {
    return GameHelper::Clock().LocalSecondsSinceEpoch();
}

}  // namespace

void AppOpenAdsManager::Awake() {
    if (!ClaimSingleton(Instance, this, true)) {
        duplicate = true;
        return;
    }
    AD_UNIT_ID = OutsideServices::Settings().appOpenAdUnitId;
    // A return before any trip to the background counts from the launch.
    switchAppsTime = LocalNow();
}

void AppOpenAdsManager::Update() {
    if (duplicate) return;
    // The service's callbacks are delivered here, on the main thread, once per frame.
    try {
        OutsideServices::AppOpenAdService().Poll();
    } catch (const std::exception& e) {
        eng::Log::Warning(std::string("App-open advert callback failed: ") + e.what());
    }
}

float AppOpenAdsManager::RetryDelay(int failures) {
    return static_cast<float>(std::pow(2.0, std::min(4, failures)));
}

void AppOpenAdsManager::Setup() {
    if (duplicate || Instance.Get() != this || setupCalled) return;
    setupCalled = true;
    eng::Ref<AppOpenAdsManager> self = this;
    try {
        OutsideServices::AppOpenAdService().Initialize([self] {
            AppOpenAdsManager* manager = self.Get();
            if (manager == nullptr) return;
            eng::Log::Warning("AOA_Initialize()");
            manager->LoadAd();
        });
    } catch (const std::exception& e) {
        // Without the service there is nothing to load; the game goes on without these adverts.
        eng::Log::Warning(std::string("App-open advert service failed to start: ") + e.what());
    }
}

void AppOpenAdsManager::LoadAd() {
    eng::Log::Warning("Check AoA loaded: " + Bool(IsAdAvailable()) + " " + Bool(_isLoading));
    if (IsAdAvailable() || _isLoading) return;
    _isLoading = true;
    eng::Log::Warning("AOA_LoadAd()");
    eng::Ref<AppOpenAdsManager> self = this;
    try {
        OutsideServices::AppOpenAdService().Load(
            AD_UNIT_ID, eng::AppOpenOrientation::Portrait, eng::AppOpenAdRequest{},
            [self](std::shared_ptr<eng::IAppOpenAd> loaded, const eng::AppOpenAdError* error) {
                if (AppOpenAdsManager* manager = self.Get())
                    manager->OnLoaded(std::move(loaded), error);
            });
    } catch (const std::exception& e) {
        // A load that cannot even start is a failed load: it is retried the same way.
        const eng::AppOpenAdError error{0, e.what()};
        OnLoaded(nullptr, &error);
    }
}

void AppOpenAdsManager::OnLoaded(std::shared_ptr<eng::IAppOpenAd> loaded,
                                 const eng::AppOpenAdError* error) {
    _isLoading = false;
    if (error != nullptr || loaded == nullptr) {
        eng::Log::Debug("Failed to load the ad. (reason: " +
                        (error ? error->message : std::string("no advert")) + ")");
        _timeLoad += 1;
        Timer::Schedule(this, RetryDelay(_timeLoad), [this] { LoadAd(); });
        return;
    }
    ad = std::move(loaded);
    _timeLoad = 0;
    eng::Log::Warning("AOA_ Load AOA thanh cong");
}

void AppOpenAdsManager::ShowAOA() {
    if (duplicate) return;
    const AdsManager* ads = AdsManager::Ins.Get();
    if (ads != nullptr && ads->isMkt) return;
    StopShowRequest();
    const float waitSeconds = ads != nullptr ? ads->AOAWaitTime : kDefaultWaitSeconds;
    // Each request has its own time-out: the timer of a replaced request must not cut the new
    // one short.
    auto timedOut = std::make_shared<bool>(false);
    const auto startWait = [this, timedOut, waitSeconds] {
        waitTimer = Timer::Schedule(this, waitSeconds, [timedOut] { *timedOut = true; });
    };
    eng::RoutineBuilder request = eng::Routines::Sequence();
    request.Do([this] {
        eng::Log::Warning("Waiting aoa loaded");
        LoadAd();
        dropAOA = false;
    });
    // A full-screen advert must not hide the consent question. Asked for while the player has
    // not answered (a first start), the request stands until the answer and only then starts
    // its wait for the advert; a panel that comes up again during the wait holds the showing.
    if (ConsentAwaited())
        request.WaitUntil([] { return !ConsentAwaited(); }).Do(startWait);
    else
        request.Do(startWait);
    request
        .WaitUntil([this, timedOut] { return (*timedOut || IsAdAvailable()) && !ConsentAwaited(); })
        .Do([this] {
            StopRoutine(waitTimer);
            waitTimer = {};
            i_ShowAOA = {};
            eng::Log::Warning("check drop aoa: " + Bool(dropAOA));
            if (!dropAOA) ShowAdIfAvailable();
        });
    i_ShowAOA = StartRoutine(request);
}

void AppOpenAdsManager::StopShowRequest() {
    if (i_ShowAOA) StopRoutine(i_ShowAOA);
    if (waitTimer) StopRoutine(waitTimer);
    i_ShowAOA = {};
    waitTimer = {};
}

void AppOpenAdsManager::DropShowAOA() {
    StopShowRequest();
    dropAOA = true;
}

void AppOpenAdsManager::ShowAdIfAvailable() {
    eng::Log::Warning("AOA_ ShowAdIfAvailable()");
    const AdsManager* ads = AdsManager::Ins.Get();
    // Without the ads manager the cooldown clocks do not run: nothing may be shown.
    const float sinceRewarded = ads != nullptr ? ads->_timeWatchAds : 0.0f;
    const float sinceInterstitial = ads != nullptr ? ads->_timeWatchAdsInter : 0.0f;
    const bool videoOnScreen = ShowingVideoAds();
    eng::Log::Warning("AOA_Thoi gian_" + Bool(!IsAdAvailable()) + "_" + Bool(isShowingAd) + "_" +
                      Text(sinceRewarded) + "_" + Text(sinceInterstitial) + "_" +
                      Bool(videoOnScreen));
    if (IsAdAvailable() && sinceRewarded >= kMinSecondsSinceOtherAdvert &&
        sinceInterstitial >= kMinSecondsSinceOtherAdvert && !isShowingAd && !videoOnScreen) {
        std::shared_ptr<eng::IAppOpenAd> shown = ad;
        SubscribeTo(*shown);
        isShowingAd = true;
        try {
            shown->Show();
        } catch (const std::exception& e) {
            OnFailedToPresent(e.what());
        }
        return;
    }
    eng::Log::Warning("AOA_Loi thoi gian capping");
}

void AppOpenAdsManager::SubscribeTo(eng::IAppOpenAd& shown) {
    // The advert may outlive this manager (the service holds it while it is on screen).
    eng::Ref<AppOpenAdsManager> self = this;
    shown.presented.Subscribe([self] {
        if (AppOpenAdsManager* m = self.Get()) m->OnPresented();
    });
    shown.dismissed.Subscribe([self] {
        if (AppOpenAdsManager* m = self.Get()) m->OnDismissed();
    });
    shown.failedToPresent.Subscribe([self](const eng::AppOpenAdError& error) {
        if (AppOpenAdsManager* m = self.Get()) m->OnFailedToPresent(error.message);
    });
    shown.impressionRecorded.Subscribe([] { eng::Log::Debug("Recorded ad impression"); });
    shown.paid.Subscribe([](const std::string& currency, int64_t value) {
        eng::Log::Debug("Received paid event. (currency: " + currency + ", value: " + Text(value));
    });
}

void AppOpenAdsManager::OnPresented() {
    eng::Log::Debug("Displayed app open ad");
    isShowingAd = true;
    Unlock();
}

void AppOpenAdsManager::OnDismissed() {
    eng::Log::Debug("Closed app open ad");
    // Kept until this handler ends: the advert raising the callback may be the last holder.
    std::shared_ptr<eng::IAppOpenAd> closed = std::move(ad);
    ad = nullptr;
    LoadAd();
    Timer::Schedule(this, kShowingHoldSeconds, [this] { isShowingAd = false; });
    Unlock();
}

void AppOpenAdsManager::OnFailedToPresent(const std::string& message) {
    eng::Log::Debug("Failed to present the ad (reason: " + message + ")");
    std::shared_ptr<eng::IAppOpenAd> failed = std::move(ad);
    ad = nullptr;
    LoadAd();
    isShowingAd = false;
    Unlock();
}

void AppOpenAdsManager::OnApplicationPause(bool paused) {
    if (duplicate) return;
    if (paused) {
        eng::Log::Warning("AOA_Back ra ngoài");
        switchAppsTime = LocalNow();
        return;
    }
    const AdsManager* ads = AdsManager::Ins.Get();
    const bool switchApps = ads != nullptr && ads->AOA_SwitchApps;
    const int64_t switchSeconds = ads != nullptr ? ads->AOA_SwitchApps_Seconds : 0;
    const double away = LocalNow() - switchAppsTime;
    const bool videoOnScreen = ShowingVideoAds();
    eng::Log::Warning(Bool(!videoOnScreen) + " " + Bool(switchApps) + " " + Text(away) + " " +
                      Text(switchSeconds));
    if (!videoOnScreen && switchApps && away >= static_cast<double>(switchSeconds)) {
        eng::Log::Warning("AOA_Bat dau show SwitchApps");
        ShowAOA();
    }
    // Coming back from an interstitial or rewarded advert is not a return from another app.
    if (MaxManager* max = MaxManager::Ins.Get(); max != nullptr && max->showingVideoAds) {
        max->showingVideoAds = false;
        eng::Log::Warning("AOA_Vừa xem Ads xong");
    }
}
