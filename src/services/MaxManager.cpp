/*
 * Wraps the advert mediation service: loads, shows and reports interstitial, rewarded, banner and
 * medium rectangle ads. Awake copies the keys, Setup starts the service, and its initialized event
 * registers the handlers and requests the first ads. From then on Update polls the service and the
 * handlers run inside that call. A show method stores the caller's callbacks and blocks the
 * controls; the later events unlock them, run the callback and request the next ad. Failed loads
 * are retried with a growing delay.
 */
#include "services/MaxManager.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>

#include "frame/SingletonClaim.h"
#include "frame/Timer.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "services/AdsManager.h"
#include "services/AppsflyerEventRegister.h"
#include "services/FirebaseManager.h"
#include "services/OutsideServices.h"

namespace {

// May give null, so callers test it: adverts go on working without the analytics facade.
FirebaseManager* Firebase() {
    return FirebaseManager::Ins.Get();
}

// For code that cannot go on without the ads manager. The show methods call it inside their try,
// so the throw ends in their catch.
AdsManager& Ads() {
    AdsManager* ads = AdsManager::Ins.Get();
    if (!ads) throw std::runtime_error("the ads manager does not exist");
    return *ads;
}

// Lifts the block set by BlockControl before a show. Several events of one ad call it, since any
// of them may be the first to arrive.
void Unlock() {
    if (AdsManager* ads = AdsManager::Ins.Get()) ads->UnlockControl();
}

}  // namespace

// Subscribes and stores the matching unsubscribe step, which lets OnDestroy undo events of
// different types from one list. The event is held by reference and must outlive that list.
template <class Event, class Handler>
void MaxManager::On(Event& event, Handler handler) {
    const uint64_t token = event.Subscribe(std::move(handler));
    unsubscribers.push_back([&event, token] { event.Unsubscribe(token); });
}

void MaxManager::Awake() {
    if (!ClaimSingleton(Ins, this, true)) {
        duplicate = true;
        return;
    }
    // Copied here because Setup hands MaxSdkKey to the service, so Awake has to run first.
    const eng::ServiceSettings& s = OutsideServices::Settings();
    MaxSdkKey = s.sdkKey;
    InterstitialAdUnitId = s.interstitialAdUnitId;
    RewardedAdUnitId = s.rewardedAdUnitId;
    BannerAdUnitId = s.bannerAdUnitId;
    mrecAdUnitId = s.mrecAdUnitId;
    InterstitialAdUnitId_IOS = s.interstitialAdUnitIdIos;
    RewardedAdUnitId_IOS = s.rewardedAdUnitIdIos;
    BannerAdUnitId_IOS = s.bannerAdUnitIdIos;
}

void MaxManager::Update() {
    // A duplicate that polled as well would drive the same service twice in a frame.
    if (duplicate) return;
    // The service's callbacks are delivered here, on the main thread, once per frame.
    try {
        // An exception thrown by a handler, or by a game callback it runs, surfaces here and is
        // logged; polling resumes next frame.
        OutsideServices::Mediation().Poll();
    } catch (const std::exception& e) {
        eng::Log::Warning(std::string("Advert callback failed: ") + e.what());
    }
}

void MaxManager::OnDestroy() {
    // The service outlives the wrapper in tests and at shutdown: no callback may reach us then.
    for (auto& unsubscribe : unsubscribers) unsubscribe();
    unsubscribers.clear();
}

// Taken out before the call, so it runs once whatever arrives after (a stray close after a
// display failure), and the callback may start the next request.
std::function<void()> MaxManager::TakeInterFinish() {
    std::function<void()> finish = std::move(OnInter_Finish);
    // A moved-from std::function is not guaranteed to be empty, hence the explicit reset.
    OnInter_Finish = nullptr;
    return finish;
}

// Doubles with each failure and stops at 16: attempts 1, 2, 3, 4 and 5 give 2, 4, 8, 16 and 16.
// The callers count the failure first, so a first retry waits 2.
float MaxManager::RetryDelay(int attempt) {
    return static_cast<float>(std::pow(2.0, std::min(4, attempt)));
}

void MaxManager::Setup() {
    if (duplicate || Ins.Get() != this) return;
    try {
        eng::IAdMediation& service = OutsideServices::Mediation();
        // Subscribed before InitializeSdk, so the answer cannot be missed; the user id and key are
        // also set before it. Call Setup once: each call adds a subscription, and each would
        // register all the handlers again.
        On(service.initialized, [this](const eng::MediationConfiguration&) { OnSdkInitialized(); });
        service.SetUserId(OutsideServices::Attribution().GetDeviceId());
        service.SetSdkKey(MaxSdkKey);
        service.InitializeSdk();
    } catch (const std::exception& e) {
        eng::Log::Warning(std::string("Advert service set-up failed: ") + e.what());
    }
}

// Runs inside Poll once the service is up. No ad is created or loaded before this point.
void MaxManager::OnSdkInitialized() {
    eng::Log::Debug("MAX SDK Initialized");
    InitializeInterstitialAds();
    InitializeRewardedAds();
    InitializeBannerAds();
    InitializeMRecAds();
}

// ---------------------------------------------------------------------------------------------
// Revenue

void MaxManager::ReportRevenue(const eng::AdInfo& info, const char* adFormat) {
    ImpressionData data;
    data.AdFormat = adFormat;
    data.AdUnitIdentifier = info.adUnitIdentifier;
    data.NetworkName = info.networkName;
    data.Placement = info.placement;
    data.Revenue = info.revenue;
    // The ad's own info is not the source of the country; it comes from the service's
    // configuration.
    data.CountryCode = OutsideServices::Mediation().GetConfiguration().countryCode;
    if (FirebaseManager* f = Firebase()) f->ADS_RevenuePain(data);
}

// Every paid impression of every format, straight to the analytics service: this report is
// not held back in development builds.
void MaxManager::ReportImpression(const eng::AdInfo& info) {
    // Subscribed next to ReportRevenue for the full-screen and medium rectangle formats, so one
    // paid impression there gives two different events. Banners send this one alone.
    OutsideServices::Analytics().LogEvent("ad_impression_kuv",
                                          {{"ad_platform", std::string("AppLovin")},
                                           {"ad_source", info.networkName},
                                           {"ad_unit_name", info.adUnitIdentifier},
                                           {"ad_format", info.format},
                                           {"value", info.revenue},
                                           {"currency", std::string("USD")}});
}

// ---------------------------------------------------------------------------------------------
// Interstitial

void MaxManager::InitializeInterstitialAds() {
    // All handlers are in place before the first load at the end, so its result finds them.
    eng::AdFormatEvents& e = OutsideServices::Mediation().interstitial;
    On(e.loaded, [this](const std::string&, const eng::AdInfo&) {
        // Back to zero, so the next failure starts again at the shortest delay.
        interstitialRetryAttempt = 0;
        eng::Log::Debug("Interstitial loaded");
        if (FirebaseManager* f = Firebase()) f->ads_inter_load();
        AppsflyerEventRegister::af_inters_api_called();
    });
    On(e.loadFailed, [this](const std::string&, const eng::AdError& error) {
        interstitialRetryAttempt += 1;
        // Runs LoadInterstitial, which checks the network and the ready state afresh when the
        // delay is over.
        Timer::Schedule(this, RetryDelay(interstitialRetryAttempt), [this] { LoadInterstitial(); });
        eng::Log::Debug("Interstitial failed to load with error code: " + error.message);
        Unlock();
        if (FirebaseManager* f = Firebase()) f->ads_inter_fail("Load Fail: " + error.message);
    });
    On(e.displayFailed, [this](const std::string&, const eng::AdError& error, const eng::AdInfo&) {
        LoadInterstitial();
        // The caller's continuation runs although no ad was seen, so the game does not hang on a
        // display failure.
        if (auto finish = TakeInterFinish()) finish();
        eng::Log::Debug("Interstitial failed to display with error code: " + error.message);
        Unlock();
        showingVideoAds = false;
        if (FirebaseManager* f = Firebase()) f->ads_inter_fail("Display Fail: " + error.message);
    });
    On(e.hidden, [this](const std::string&, const eng::AdInfo&) {
        Unlock();
        // Zeroed again on close, so the gap to the next interstitial is measured from here and not
        // from the moment of showing.
        if (AdsManager* ads = AdsManager::Ins.Get()) ads->_timeWatchAdsInter = 0;
        LoadInterstitial();
        if (auto finish = TakeInterFinish()) finish();
        eng::Log::Debug("Interstitial dismissed");
        showingVideoAds = false;
    });
    On(e.clicked, [this](const std::string&, const eng::AdInfo&) { interstitialRetryAttempt = 0; });
    On(e.revenuePaid, [this](const std::string&, const eng::AdInfo& info) {
        eng::Log::Debug("Interstitial revenue paid");
        ReportRevenue(info, "interstitial");
    });
    On(e.displayed, [this](const std::string&, const eng::AdInfo&) {
        interstitialRetryAttempt = 0;
        eng::Log::Debug("Interstitial Displayed");
        Unlock();
        if (FirebaseManager* f = Firebase()) f->ads_inter_show();
        AppsflyerEventRegister::af_inters_displayed();
    });
    // A second subscriber to the same event, separate from the revenue report above.
    On(e.revenuePaid,
       [this](const std::string&, const eng::AdInfo& info) { ReportImpression(info); });
    LoadInterstitial();
}

void MaxManager::LoadInterstitial() {
    eng::IAdMediation& service = OutsideServices::Mediation();
    // Returning here means no request, so no loaded or failed event follows to start a retry.
    // ShowInterstitial asks again when it finds no ad ready.
    if (!OutsideServices::Reachability().IsReachable() || service.IsInterstitialReady(InterUnit()))
        return;
    service.LoadInterstitial(InterUnit());
}

void MaxManager::ShowInterstitial(const std::string& placement, std::function<void()> OnFinish) {
    try {
        AdsManager& ads = Ads();
        // Both counts must have reached their limits. With a limit of 30, a count of 12 skips the
        // ad and continues at once, while 30 passes. A closed rewarded ad zeroes _timeWatchAds, so
        // it holds back interstitials too.
        if (ads._timeWatchAds < ads.timeWatchAds ||
            ads._timeWatchAdsInter < ads.timeWatchAdsInter) {
            if (OnFinish) OnFinish();
            return;
        }
        // Stored past the gate above, so a request that came too early does not replace a callback
        // still waiting for its ad.
        OnInter_Finish = std::move(OnFinish);
        eng::IAdMediation& service = OutsideServices::Mediation();
        if (service.IsInterstitialReady(InterUnit())) {
            // Blocked until displayed, hidden or a failure unlocks it, which keeps input out
            // between the request and the ad.
            ads.BlockControl();
            if (FirebaseManager* f = Firebase()) f->ads_inter_click();
            AppsflyerEventRegister::af_inters_ad_eligible();
            showingVideoAds = true;
            ads._timeWatchAdsInter = 0;
            if (FirebaseManager* f = Firebase()) f->ads_inter_show_placement(placement);
            service.ShowInterstitial(InterUnit());
        } else {
            // Nothing to show: report it, request an ad for next time and let the caller continue
            // now.
            if (FirebaseManager* f = Firebase()) f->ads_inter_missing(placement);
            LoadInterstitial();
            if (auto finish = TakeInterFinish()) finish();
        }
    } catch (const std::exception& e) {
        eng::Log::Warning(std::string("Lỗi Inter: ") + e.what());
        // The slot is empty if the callback was already taken, so one that threw is not run a
        // second time.
        if (auto finish = TakeInterFinish()) finish();
    }
}

// ---------------------------------------------------------------------------------------------
// Rewarded

void MaxManager::InitializeRewardedAds() {
    eng::AdFormatEvents& e = OutsideServices::Mediation().rewarded;
    On(e.loaded, [this](const std::string&, const eng::AdInfo&) {
        eng::Log::Debug("Rewarded ad loaded");
        rewardedRetryAttempt = 0;
        AppsflyerEventRegister::af_rewarded_api_called();
    });
    On(e.loadFailed, [this](const std::string&, const eng::AdError& error) {
        rewardedRetryAttempt += 1;
        Timer::Schedule(this, RetryDelay(rewardedRetryAttempt), [this] { LoadRewardedAd(); });
        eng::Log::Debug("Rewarded ad failed to load with error code: " + error.message);
        Unlock();
        if (FirebaseManager* f = Firebase())
            f->ads_reward_fail(_rewardPlacement, "Load Fail: " + error.message);
    });
    On(e.displayFailed, [this](const std::string&, const eng::AdError& error, const eng::AdInfo&) {
        LoadRewardedAd();
        // Emptied before the call, so a hidden event arriving later does not find it and report
        // the same failure twice.
        if (auto fail = std::move(OnRewardAds_Fail)) {
            OnRewardAds_Fail = nullptr;
            fail();
        }
        showingVideoAds = false;
        eng::Log::Debug("Rewarded ad failed to display with error code: " + error.message);
        Unlock();
        if (FirebaseManager* f = Firebase())
            f->ads_reward_fail(_rewardPlacement, "Display Fail: " + error.message);
    });
    On(e.displayed, [this](const std::string&, const eng::AdInfo&) {
        // Cleared when the ad appears, set by rewardReceived and read on hidden: the reward has to
        // arrive between the other two to count.
        recieveReward = false;
        eng::Log::Debug("Rewarded ad displayed");
        Unlock();
        if (FirebaseManager* f = Firebase()) f->ads_reward_show(_rewardPlacement);
        AppsflyerEventRegister::af_rewarded_displayed();
    });
    On(e.clicked,
       [](const std::string&, const eng::AdInfo&) { eng::Log::Debug("Rewarded ad clicked"); });
    On(e.hidden, [this](const std::string&, const eng::AdInfo&) {
        Unlock();
        LoadRewardedAd();
        AdsManager* ads = AdsManager::Ins.Get();
        // Taken out before the call: the callback may start the next request.
        auto take = [](std::function<void()>& slot) {
            auto fn = std::move(slot);
            slot = nullptr;
            return fn;
        };
        // The flag decides which callback runs. Closing without a reward counts as a failure.
        if (recieveReward) {
            recieveReward = false;
            if (ads) ads->_timeWatchAds = 0;
            showingVideoAds = false;
            // The unused callback is dropped before the other one runs; afterwards, this would
            // wipe out the callback of a request started from inside finish.
            OnRewardAds_Fail = nullptr;
            if (auto finish = take(OnRewardAds_Finish)) finish();
        } else {
            OnRewardAds_Finish = nullptr;
            if (auto fail = take(OnRewardAds_Fail)) fail();
            if (ads) ads->_timeWatchAds = 0;
            showingVideoAds = false;
        }
        eng::Log::Debug("Rewarded ad dismissed");
    });
    On(e.rewardReceived, [this](const std::string&, const eng::AdReward&, const eng::AdInfo&) {
        // Just noted here; the caller's finish callback waits for the ad to close.
        recieveReward = true;
        eng::Log::Debug("Rewarded ad received reward");
        Unlock();
        if (FirebaseManager* f = Firebase()) f->ads_reward_complete(_rewardPlacement);
        AppsflyerEventRegister::af_rewarded_ad_completed();
    });
    On(e.revenuePaid, [this](const std::string&, const eng::AdInfo& info) {
        ReportRevenue(info, "video_reward");
        eng::Log::Debug("Rewarded ad revenue paid");
    });
    On(e.revenuePaid,
       [this](const std::string&, const eng::AdInfo& info) { ReportImpression(info); });
    LoadRewardedAd();
}

void MaxManager::LoadRewardedAd() {
    eng::IAdMediation& service = OutsideServices::Mediation();
    // Same rule as for interstitials: no request while offline or while an ad is ready.
    if (!OutsideServices::Reachability().IsReachable() || service.IsRewardedAdReady(RewardUnit()))
        return;
    service.LoadRewardedAd(RewardUnit());
}

// True means the show was requested, not that a reward was earned: that comes later through the
// callbacks. On false, OnFail has already run. Unlike interstitials, there is no minimum gap
// between ads.
bool MaxManager::ShowRewardedAd(const std::string& placement, std::function<void()> OnFinish,
                                std::function<void()> OnFail) {
    try {
        eng::Log::Debug("Call reward");
        // Kept for the later events, whose reports name this placement.
        _rewardPlacement = placement;
        OnRewardAds_Finish = std::move(OnFinish);
        OnRewardAds_Fail = std::move(OnFail);
        // A reward left over from an earlier ad must not count for this one.
        recieveReward = false;
        eng::IAdMediation& service = OutsideServices::Mediation();
        if (service.IsRewardedAdReady(RewardUnit())) {
            eng::Log::Debug("Reward show done");
            Ads().BlockControl();
            if (FirebaseManager* f = Firebase()) f->ads_reward_click(placement);
            AppsflyerEventRegister::af_rewarded_ad_eligible();
            showingVideoAds = true;
            service.ShowRewardedAd(RewardUnit());
            return true;
        }
        Unlock();
        eng::Log::Warning("Lỗi chưa load đc Video Ads");
        LoadRewardedAd();
        if (OnRewardAds_Fail) OnRewardAds_Fail();
        return false;
    } catch (const std::exception& e) {
        eng::Log::Warning(std::string("Lỗi VideoAds: ") + e.what());
        if (OnRewardAds_Fail) OnRewardAds_Fail();
        return false;
    }
}

bool MaxManager::isRewardedVideoAvailable() const {
    // Asks the service on every call, so the answer can change from one frame to the next.
    return OutsideServices::Mediation().IsRewardedAdReady(RewardUnit());
}

// ---------------------------------------------------------------------------------------------
// Banner and medium rectangle

void MaxManager::InitializeBannerAds() {
    eng::IAdMediation& service = OutsideServices::Mediation();
    // Created first, as the settings below address the banner by its unit. It is shown by
    // ShowBanner, not here.
    service.CreateBanner(BannerUnit(), eng::AdViewPosition::BottomCenter);
    service.SetBannerExtraParameter(BannerUnit(), "adaptive_banner", "true");
    service.SetBannerBackgroundColor(BannerUnit(), 0x000000FFu);
    On(service.banner.revenuePaid,
       [this](const std::string&, const eng::AdInfo& info) { ReportImpression(info); });
}

void MaxManager::InitializeMRecAds() {
    eng::Log::Debug("vao day r");
    eng::IAdMediation& service = OutsideServices::Mediation();
    // The position is a starting value; ShowMRECsAds sets the wanted one before each show.
    service.CreateMRec(mrecAdUnitId, eng::AdViewPosition::Centered);
    eng::AdFormatEvents& e = service.mrec;
    On(e.loaded, [this](const std::string&, const eng::AdInfo&) {
        mrecRetryAttempt = 0;
        eng::Log::Debug("Loaded mrec");
    });
    On(e.loadFailed, [this](const std::string&, const eng::AdError& error) {
        eng::Log::Debug("Load mrec fail " + error.message + "_" +
                        error.mediatedNetworkErrorMessage);
        // The same back-off as the full-screen formats: offline, an immediate reload would try
        // again every frame. Counted in real time, as the game is paused while it is offline.
        mrecRetryAttempt += 1;
        // Loads directly, without a network check: an offline attempt that fails comes back
        // through this handler and lengthens the delay, so the retries go on.
        Timer::SchedulePro(this, RetryDelay(mrecRetryAttempt),
                           [this] { OutsideServices::Mediation().LoadMRec(mrecAdUnitId); });
    });
    On(e.clicked, [](const std::string&, const eng::AdInfo&) {});
    On(e.revenuePaid, [this](const std::string&, const eng::AdInfo& info) {
        // Medium rectangle revenue is reported under the "Banner" format.
        ReportRevenue(info, "Banner");
        eng::Log::Warning("Banner ad revenue paid");
    });
    On(e.expanded, [](const std::string&, const eng::AdInfo&) {});
    On(e.collapsed, [](const std::string&, const eng::AdInfo&) {});
    On(e.revenuePaid,
       [this](const std::string&, const eng::AdInfo& info) { ReportImpression(info); });
    service.LoadMRec(mrecAdUnitId);
}

void MaxManager::ShowBanner() {
    OutsideServices::Mediation().ShowBanner(BannerUnit());
}

void MaxManager::HideBanner() {
    OutsideServices::Mediation().HideBanner(BannerUnit());
}

void MaxManager::ShowMRECsAds(eng::AdViewPosition position) {
    try {
        // While the rectangle is up, a further call does nothing, not even move it; hide it first
        // to change the position.
        if (!isShowMRECsAds) {
            eng::IAdMediation& service = OutsideServices::Mediation();
            service.UpdateMRecPosition(mrecAdUnitId, position);
            eng::Log::Debug("Show mrec");
            service.ShowMRec(mrecAdUnitId);
            // Set after the service calls, so a throw leaves it false and the next call tries
            // again.
            isShowMRECsAds = true;
        }
    } catch (const std::exception& e) {
        eng::Log::Error(std::string("Lỗi ShowMRCsAds:") + e.what());
    }
}

void MaxManager::HideMRECsAds() {
    try {
        if (isShowMRECsAds) {
            OutsideServices::Mediation().HideMRec(mrecAdUnitId);
            // Likewise cleared last: if hiding throws, the rectangle still counts as shown and can
            // be hidden again.
            isShowMRECsAds = false;
        }
    } catch (const std::exception& e) {
        eng::Log::Error(std::string("Lỗi HideMRCsAds:") + e.what());
    }
}

void MaxManager::ReShowBanner() {
    // Catches its own service errors, so the banner is shown even if hiding the rectangle fails.
    // With no rectangle up it does nothing.
    HideMRECsAds();
    ShowBanner();
}
