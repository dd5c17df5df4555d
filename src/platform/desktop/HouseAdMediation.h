#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/api/IAdMediation.h"
#include "platform/api/INetworkReachability.h"
#include "platform/api/ServiceSettings.h"

namespace eng {

// Who is watching a full-screen house advert when nobody draws it (headless runs, tests):
// Interactive waits for Close() / Click() from the overlay; the others act on their own.
enum class AdViewerPolicy {
    Interactive,    // the overlay's close button decides
    WatchToEnd,     // watched to the end, then closed (a rewarded advert grants its reward)
    CloseEarly,     // closed as soon as allowed (a rewarded advert before its reward)
    FailToDisplay,  // loads, but the show fails
    NoFill,         // nothing to serve: every full-screen load fails
};

// The viewer's name on command lines and in replay files: interactive, watch-to-end,
// close-early, fail-to-display, no-fill.
const char* AdViewerPolicyName(AdViewerPolicy policy);
bool AdViewerPolicyFromName(std::string_view name, AdViewerPolicy& policy);

// Our own advert service. It serves house adverts (short full-screen showcases of the game's
// balls and characters, a banner, a medium rectangle) so that every advert path of the game is
// real on the desktop. Time is real (unscaled) time: an advert runs while the game is paused.
// Every callback is raised from Poll(), on the main thread.
class HouseAdMediation : public IAdMediation {
public:
    using Clock = std::function<double()>;

    // No clock: the current engine's unscaled time.
    HouseAdMediation(HouseAdSettings settings, std::shared_ptr<INetworkReachability> reachability,
                     Clock clock = {});

    void SetUserId(const std::string& id) override { userId = id; }
    void SetSdkKey(const std::string& key) override { sdkKey = key; }
    void InitializeSdk() override;
    bool IsInitialized() const override { return initializedFlag; }
    MediationConfiguration GetConfiguration() const override { return configuration; }

    void LoadInterstitial(const std::string& adUnit) override;
    bool IsInterstitialReady(const std::string& adUnit) const override;
    void ShowInterstitial(const std::string& adUnit) override;
    void LoadRewardedAd(const std::string& adUnit) override;
    bool IsRewardedAdReady(const std::string& adUnit) const override;
    void ShowRewardedAd(const std::string& adUnit) override;

    void CreateBanner(const std::string& adUnit, AdViewPosition position) override;
    void SetBannerExtraParameter(const std::string& adUnit, const std::string& key,
                                 const std::string& value) override;
    void SetBannerBackgroundColor(const std::string& adUnit, uint32_t rgba) override;
    void ShowBanner(const std::string& adUnit) override;
    void HideBanner(const std::string& adUnit) override;
    void CreateMRec(const std::string& adUnit, AdViewPosition position) override;
    void LoadMRec(const std::string& adUnit) override;
    void UpdateMRecPosition(const std::string& adUnit, AdViewPosition position) override;
    void ShowMRec(const std::string& adUnit) override;
    void HideMRec(const std::string& adUnit) override;

    void Poll() override;

    // App-open adverts: a format of their own, outside the mediation interface, served to the
    // app-open advert binding. They share the screen with the other full-screen adverts and
    // follow the viewer policy as an interstitial does.
    AdFormatEvents appOpen;
    void LoadAppOpenAd(const std::string& adUnit);
    bool IsAppOpenAdReady(const std::string& adUnit) const;
    void ShowAppOpenAd(const std::string& adUnit);

    void SetViewerPolicy(AdViewerPolicy policy) { viewerPolicy = policy; }
    AdViewerPolicy ViewerPolicy() const { return viewerPolicy; }

    // The full-screen advert on screen, for the overlay.
    struct FullScreenView {
        bool showing = false;
        bool rewarded = false;
        bool appOpen = false;
        std::string adUnit;
        std::string creative;
        double elapsed = 0.0;
        double length = 0.0;
        bool closable = false;
        bool rewardGranted = false;
    };
    FullScreenView CurrentFullScreen() const;
    // The player closes the advert; false while it may not be closed yet.
    bool Close();
    void Click();

    // A banner or medium rectangle, for the overlay.
    struct ViewState {
        bool created = false;
        bool loaded = false;
        bool visible = false;
        AdViewPosition position = AdViewPosition::BottomCenter;
        uint32_t backgroundRgba = 0;
        std::map<std::string, std::string> extras;
    };
    ViewState BannerState(const std::string& adUnit) const;
    ViewState MRecState(const std::string& adUnit) const;

    struct LoadRecord {
        std::string format;
        std::string adUnit;
        double time = 0.0;
    };
    // The newest loads, at most kMaxLoadHistory of them.
    static constexpr size_t kMaxLoadHistory = 256;
    const std::vector<LoadRecord>& LoadHistory() const { return loads; }
    const std::string& UserId() const { return userId; }
    const std::string& SdkKey() const { return sdkKey; }

private:
    enum class Kind { Interstitial, Rewarded, AppOpen };
    struct FullScreenSlot {
        bool loading = false;
        bool ready = false;
    };
    struct Session {
        uint64_t id = 0;
        Kind kind = Kind::Interstitial;
        std::string adUnit;
        std::string creative;
        double start = 0.0;
        bool rewardGranted = false;
    };

    double Now() const;
    void At(double delay, std::function<void()> fire);
    void LoadFullScreen(Kind kind, const std::string& adUnit);
    void ShowFullScreen(Kind kind, const std::string& adUnit);
    void EndSession(uint64_t id);
    void GrantReward(uint64_t id);
    void LoadView(bool mrec, const std::string& adUnit);
    void NoteLoad(const char* format, const std::string& adUnit);
    void ViewImpression(bool mrec, const std::string& adUnit);
    AdInfo Info(const std::string& adUnit, const char* format) const;
    AdFormatEvents& Events(Kind kind) {
        return kind == Kind::Rewarded ? rewarded : kind == Kind::AppOpen ? appOpen : interstitial;
    }
    std::map<std::string, FullScreenSlot>& Slots(Kind kind) {
        return kind == Kind::Rewarded  ? rewardedSlots
               : kind == Kind::AppOpen ? appOpenSlots
                                       : interstitialSlots;
    }
    static const char* FormatName(Kind kind) {
        return kind == Kind::Rewarded ? "REWARDED" : kind == Kind::AppOpen ? "APP_OPEN" : "INTER";
    }

    HouseAdSettings settings;
    std::shared_ptr<INetworkReachability> reachability;
    Clock clock;
    bool polled = false;
    double lastPoll = 0.0;  // clock reading of the last Poll
    AdViewerPolicy viewerPolicy = AdViewerPolicy::Interactive;
    std::string userId;
    std::string sdkKey;
    bool initializing = false;
    bool initializedFlag = false;
    MediationConfiguration configuration;

    std::map<std::string, FullScreenSlot> interstitialSlots;
    std::map<std::string, FullScreenSlot> rewardedSlots;
    std::map<std::string, FullScreenSlot> appOpenSlots;
    std::map<std::string, ViewState> banners;
    std::map<std::string, ViewState> mrecs;
    std::map<std::string, bool> viewLoading;
    Session session;  // id 0: nothing on screen
    uint64_t nextSession = 1;
    size_t nextCreative = 0;

    struct Due {
        double time;
        uint64_t order;
        std::function<void()> fire;
    };
    std::vector<Due> due;
    uint64_t nextOrder = 0;
    std::vector<LoadRecord> loads;
};

}  // namespace eng
