#pragma once

#include <cstdint>
#include <string>

#include "platform/api/AdEvent.h"

namespace eng {

// The nine screen positions a banner or medium rectangle can sit at.
enum class AdViewPosition {
    TopLeft,
    TopCenter,
    TopRight,
    CenterLeft,
    Centered,
    CenterRight,
    BottomLeft,
    BottomCenter,
    BottomRight,
};

// What the service knows about one advert (or one paid impression).
struct AdInfo {
    std::string adUnitIdentifier;
    std::string format;  // the service's own name of the format, e.g. "INTER", "REWARDED"
    std::string networkName;
    std::string placement;
    double revenue = 0.0;  // US dollars
};

struct AdError {
    int code = 0;
    std::string message;
    std::string mediatedNetworkErrorMessage;
};

struct AdReward {
    std::string label;
    int amount = 0;
};

struct MediationConfiguration {
    std::string countryCode;
};

// The callbacks of one advert format. Every one is raised on the main thread, from Poll(), never
// from inside a call the game makes, so a handler may call the service again.
struct AdFormatEvents {
    AdEvent<const std::string&, const AdInfo&> loaded;
    AdEvent<const std::string&, const AdError&> loadFailed;
    AdEvent<const std::string&, const AdError&, const AdInfo&> displayFailed;
    AdEvent<const std::string&, const AdInfo&> displayed;
    AdEvent<const std::string&, const AdInfo&> clicked;
    AdEvent<const std::string&, const AdInfo&> hidden;
    AdEvent<const std::string&, const AdReward&, const AdInfo&> rewardReceived;
    AdEvent<const std::string&, const AdInfo&> revenuePaid;
    AdEvent<const std::string&, const AdInfo&> expanded;
    AdEvent<const std::string&, const AdInfo&> collapsed;
};

// Advert mediation: interstitial, rewarded, banner and medium-rectangle adverts by advert unit.
// Any call may throw when the service is in a bad state; callers log and carry on.
class IAdMediation {
public:
    virtual ~IAdMediation() = default;

    AdEvent<const MediationConfiguration&> initialized;
    AdFormatEvents interstitial;
    AdFormatEvents rewarded;
    AdFormatEvents banner;
    AdFormatEvents mrec;

    virtual void SetUserId(const std::string& userId) = 0;
    virtual void SetSdkKey(const std::string& sdkKey) = 0;
    virtual void InitializeSdk() = 0;
    virtual bool IsInitialized() const = 0;
    virtual MediationConfiguration GetConfiguration() const = 0;

    virtual void LoadInterstitial(const std::string& adUnit) = 0;
    virtual bool IsInterstitialReady(const std::string& adUnit) const = 0;
    virtual void ShowInterstitial(const std::string& adUnit) = 0;

    virtual void LoadRewardedAd(const std::string& adUnit) = 0;
    virtual bool IsRewardedAdReady(const std::string& adUnit) const = 0;
    virtual void ShowRewardedAd(const std::string& adUnit) = 0;

    virtual void CreateBanner(const std::string& adUnit, AdViewPosition position) = 0;
    virtual void SetBannerExtraParameter(const std::string& adUnit, const std::string& key,
                                         const std::string& value) = 0;
    virtual void SetBannerBackgroundColor(const std::string& adUnit, uint32_t rgba) = 0;
    virtual void ShowBanner(const std::string& adUnit) = 0;
    virtual void HideBanner(const std::string& adUnit) = 0;

    virtual void CreateMRec(const std::string& adUnit, AdViewPosition position) = 0;
    virtual void LoadMRec(const std::string& adUnit) = 0;
    virtual void UpdateMRecPosition(const std::string& adUnit, AdViewPosition position) = 0;
    virtual void ShowMRec(const std::string& adUnit) = 0;
    virtual void HideMRec(const std::string& adUnit) = 0;

    // Delivers the callbacks that are due. Called once per frame on the main thread.
    virtual void Poll() = 0;
};

}  // namespace eng
