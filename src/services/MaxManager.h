#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/api/IAdMediation.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "services/ImpressionData.h"

// Wraps the advert mediation service: starts it, keeps one interstitial and one rewarded advert
// loaded (retrying failed loads with a growing delay), turns its callbacks into the callers'
// completion callbacks, blocks and unblocks the controls, reports each step to analytics and
// attribution, and forwards impression revenue. One instance; survives scene loads.
class MaxManager : public eng::Component {
public:
    static inline eng::Ref<MaxManager> Ins;

    // Account settings, read from the service settings when the wrapper is created.
    std::string MaxSdkKey;
    std::string InterstitialAdUnitId;
    std::string RewardedAdUnitId;
    std::string BannerAdUnitId;
    std::string mrecAdUnitId;
    std::string InterstitialAdUnitId_IOS;
    std::string RewardedAdUnitId_IOS;
    std::string BannerAdUnitId_IOS;
    bool isIOS = false;  // designer-set

    std::function<void()> OnRewardAds_Finish;
    std::function<void()> OnRewardAds_Fail;
    std::function<void()> OnInter_Finish;
    bool recieveReward = false;
    bool showingVideoAds = false;
    bool isShowMRECsAds = false;
    int interstitialRetryAttempt = 0;
    int rewardedRetryAttempt = 0;
    int mrecRetryAttempt = 0;
    std::string _rewardPlacement;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    void Setup();
    void ShowInterstitial(const std::string& placement, std::function<void()> OnFinish);
    bool ShowRewardedAd(const std::string& placement, std::function<void()> OnFinish,
                        std::function<void()> OnFail);
    bool isRewardedVideoAvailable() const;
    void ShowBanner();
    void HideBanner();
    void ShowMRECsAds(eng::AdViewPosition position);
    void HideMRECsAds();
    void ReShowBanner();

    // Retry delay after `attempt` failed loads in a row: 2, 4, 8, 16, then 16 seconds.
    static float RetryDelay(int attempt);
    std::function<void()> TakeInterFinish();

private:
    const std::string& InterUnit() const {
        return isIOS ? InterstitialAdUnitId_IOS : InterstitialAdUnitId;
    }
    const std::string& RewardUnit() const {
        return isIOS ? RewardedAdUnitId_IOS : RewardedAdUnitId;
    }
    const std::string& BannerUnit() const { return isIOS ? BannerAdUnitId_IOS : BannerAdUnitId; }

    void OnSdkInitialized();
    void InitializeInterstitialAds();
    void InitializeRewardedAds();
    void InitializeBannerAds();
    void InitializeMRecAds();
    void LoadInterstitial();
    void LoadRewardedAd();
    void ReportRevenue(const eng::AdInfo& info, const char* adFormat);
    void ReportImpression(const eng::AdInfo& info);
    // Subscribes `handler` to `event` for as long as this wrapper lives.
    template <class Event, class Handler>
    void On(Event& event, Handler handler);

    bool duplicate = false;
    std::vector<std::function<void()>> unsubscribers;
};
