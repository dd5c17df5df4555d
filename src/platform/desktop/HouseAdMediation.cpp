/*
 * Stands in for an advert network on the desktop: loads, shows, clicks and closes become timed
 * entries in `due`, and Poll raises the events of those whose time has come. A full-screen advert
 * starts as a slot that is loading, becomes ready, and is then turned into the one session that
 * the interstitial, rewarded and app-open formats share, until the viewer policy or the player
 * ends it. Banners and medium rectangles have no session; they keep a state per unit and pay an
 * impression once they are both loaded and visible. Without regular calls to Poll nothing loads,
 * closes or reports.
 */
#include "platform/desktop/HouseAdMediation.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <utility>

#include "platform/core/Engine.h"

namespace eng {

namespace {
// One table serves both directions, so a name from AdViewerPolicyName parses back to the same
// policy.
constexpr std::pair<AdViewerPolicy, const char*> kViewerNames[] = {
    {AdViewerPolicy::Interactive, "interactive"},
    {AdViewerPolicy::WatchToEnd, "watch-to-end"},
    {AdViewerPolicy::CloseEarly, "close-early"},
    {AdViewerPolicy::FailToDisplay, "fail-to-display"},
    {AdViewerPolicy::NoFill, "no-fill"},
};
}  // namespace

const char* AdViewerPolicyName(AdViewerPolicy policy) {
    for (const auto& [p, name] : kViewerNames)
        if (p == policy) return name;
    // Reached just for a value missing from the table, so the caller still gets a printable name
    // instead of null.
    return "interactive";
}

// The whole name must match, case included. `policy` is written only on a match, so a caller's
// default survives an unknown name.
bool AdViewerPolicyFromName(std::string_view name, AdViewerPolicy& policy) {
    for (const auto& [p, n] : kViewerNames)
        if (name == n) {
            policy = p;
            return true;
        }
    return false;
}

namespace {

constexpr int kErrorNoNetwork = -1009;
constexpr int kErrorNoFill = 204;
constexpr int kErrorNotInitialized = -5;
constexpr int kErrorNotReady = -24;
constexpr int kErrorDisplay = -23;
constexpr double kBannerRetrySeconds = 10.0;
// A player needs a moment after the reward to reach the close button.
constexpr double kCloseAfterRewardSeconds = 0.5;

// "en_US.UTF-8" -> "US".
std::string CountryFromLocale() {
    // The first variable that yields a country wins; one that is unset, empty or without a
    // country, such as "C", falls through to the next.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (!value || !*value) continue;
        std::string text(value);
        const auto underscore = text.find('_');
        // Two characters must follow the underscore. "en_US" has its underscore at 2 and size 5,
        // and 4 >= 5 is false, so it passes; "en_U" has size 4 and is skipped.
        if (underscore == std::string::npos || underscore + 2 >= text.size()) continue;
        std::string code = text.substr(underscore + 1, 2);
        if (code.size() == 2 && std::isalpha(static_cast<unsigned char>(code[0])) &&
            std::isalpha(static_cast<unsigned char>(code[1]))) {
            for (char& c : code) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            return code;
        }
    }
    return {};
}

}  // namespace

HouseAdMediation::HouseAdMediation(HouseAdSettings houseSettings,
                                   std::shared_ptr<INetworkReachability> reach, Clock timeSource)
    : settings(std::move(houseSettings)),
      reachability(std::move(reach)),
      clock(std::move(timeSource)) {
    // ShowFullScreen picks a creative modulo the list size, so the list must not be empty.
    if (settings.creatives.empty()) settings.creatives = {"house"};
}

// An injected clock comes first, then the engine's unscaled time, then the steady clock. Due times
// and the session start are kept as absolute readings and compared with later ones, so the origin
// does not matter while the source stays the same.
double HouseAdMediation::Now() const {
    if (clock) return clock();
    if (Engine* engine = Engine::CurrentOrNull()) return engine->GetTime().unscaledTime;
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Schedules `fire` for the first Poll at or after the delay; a negative delay counts as zero. Even
// a zero delay waits for a Poll, so no event is raised inside the call that caused it.
void HouseAdMediation::At(double delay, std::function<void()> fire) {
    due.push_back({Now() + std::max(0.0, delay), nextOrder++, std::move(fire)});
}

void HouseAdMediation::Poll() {
    const double now = Now();
    // The game's advert manager and its app-open advert manager (whose service shares this one)
    // both poll every frame: the second call at the same clock reading delivers nothing twice and
    // leaves what the first one's callbacks scheduled for the next frame.
    if (polled && now == lastPoll) return;
    // lastPoll starts at 0.0, so without this flag a first Poll at clock reading 0.0 would be
    // taken for a repeat.
    polled = true;
    lastPoll = now;
    const uint64_t before = nextOrder;  // what a callback schedules now waits for the next Poll
    // Due entries are moved out before any of them fires: a callback may call At, whose push_back
    // could reallocate `due` under the loop.
    std::vector<Due> ready;
    for (auto it = due.begin(); it != due.end();) {
        if (it->time <= now && it->order < before) {
            ready.push_back(std::move(*it));
            it = due.erase(it);
        } else {
            ++it;
        }
    }
    // After a long frame several entries can fall due together. Sorting by time, then by
    // scheduling order, keeps an advert's displayed event ahead of its hidden one even when the
    // delays are zero.
    std::sort(ready.begin(), ready.end(), [](const Due& a, const Due& b) {
        return a.time != b.time ? a.time < b.time : a.order < b.order;
    });
    for (auto& d : ready) d.fire();
}

AdInfo HouseAdMediation::Info(const std::string& adUnit, const char* format) const {
    AdInfo info;
    info.adUnitIdentifier = adUnit;
    info.format = format;
    info.networkName = settings.networkName;
    info.revenue = settings.revenueUsd;
    return info;
}

void HouseAdMediation::InitializeSdk() {
    if (initializing || initializedFlag) return;
    initializing = true;
    // Set at once, so GetConfiguration gives the country before the initialized event arrives.
    configuration.countryCode =
        settings.countryCode.empty() ? CountryFromLocale() : settings.countryCode;
    At(settings.loadDelaySeconds, [this] {
        initializing = false;
        initializedFlag = true;
        initialized.Raise(configuration);
    });
}

// ---------------------------------------------------------------------------------------------
// Interstitial and rewarded

void HouseAdMediation::LoadInterstitial(const std::string& adUnit) {
    LoadFullScreen(Kind::Interstitial, adUnit);
}
void HouseAdMediation::LoadRewardedAd(const std::string& adUnit) {
    LoadFullScreen(Kind::Rewarded, adUnit);
}
void HouseAdMediation::LoadAppOpenAd(const std::string& adUnit) {
    LoadFullScreen(Kind::AppOpen, adUnit);
}
void HouseAdMediation::ShowInterstitial(const std::string& adUnit) {
    ShowFullScreen(Kind::Interstitial, adUnit);
}
void HouseAdMediation::ShowRewardedAd(const std::string& adUnit) {
    ShowFullScreen(Kind::Rewarded, adUnit);
}
void HouseAdMediation::ShowAppOpenAd(const std::string& adUnit) {
    ShowFullScreen(Kind::AppOpen, adUnit);
}

bool HouseAdMediation::IsInterstitialReady(const std::string& adUnit) const {
    auto it = interstitialSlots.find(adUnit);
    return it != interstitialSlots.end() && it->second.ready;
}

bool HouseAdMediation::IsRewardedAdReady(const std::string& adUnit) const {
    auto it = rewardedSlots.find(adUnit);
    return it != rewardedSlots.end() && it->second.ready;
}

bool HouseAdMediation::IsAppOpenAdReady(const std::string& adUnit) const {
    auto it = appOpenSlots.find(adUnit);
    return it != appOpenSlots.end() && it->second.ready;
}

// Keeps at most one advert per unit: a call during a load, or with an advert ready, changes
// nothing and raises no event.
void HouseAdMediation::LoadFullScreen(Kind kind, const std::string& adUnit) {
    FullScreenSlot& slot = Slots(kind)[adUnit];
    if (slot.loading || slot.ready) return;
    slot.loading = true;
    NoteLoad(FormatName(kind), adUnit);
    At(settings.loadDelaySeconds, [this, kind, adUnit] {
        FullScreenSlot& s = Slots(kind)[adUnit];
        // Cleared before any event, so a loadFailed handler can start the next load straight away.
        s.loading = false;
        AdFormatEvents& events = Events(kind);
        // Conditions are judged when the load ends, not when it was asked for. InitializeSdk uses
        // the same delay, so calling it just before a load at the same clock reading is enough: it
        // was scheduled first and fires first. App-open loads are exempt, as their service keeps
        // an initialized flag of its own.
        if (!initializedFlag && kind != Kind::AppOpen)
            events.loadFailed.Raise(adUnit, {kErrorNotInitialized, "SDK not initialized", ""});
        else if (reachability && !reachability->IsReachable())
            events.loadFailed.Raise(adUnit, {kErrorNoNetwork, "No network connection", ""});
        else if (viewerPolicy == AdViewerPolicy::NoFill)
            events.loadFailed.Raise(adUnit, {kErrorNoFill, "No fill", ""});
        else {
            // Set before the event so that a loaded handler can show the advert at once.
            s.ready = true;
            events.loaded.Raise(adUnit, Info(adUnit, FormatName(kind)));
        }
    });
}

// Either opens a session and schedules what the viewer policy will do with it, or reports
// displayFailed from a later Poll.
void HouseAdMediation::ShowFullScreen(Kind kind, const std::string& adUnit) {
    const char* format = FormatName(kind);
    auto failLater = [this, kind, adUnit, format](int code, std::string message) {
        At(0.0, [this, kind, adUnit, format, code, message] {
            Events(kind).displayFailed.Raise(adUnit, {code, message, ""}, Info(adUnit, format));
        });
    };
    FullScreenSlot& slot = Slots(kind)[adUnit];
    // Tested before the slot is touched, so an advert refused because the screen is taken stays
    // ready.
    if (session.id != 0) return failLater(kErrorDisplay, "Another advert is on screen");
    if (!slot.ready) return failLater(kErrorNotReady, "No advert is ready");
    // The advert is used up from here on, even if the policy then makes the display fail; the unit
    // needs a new load.
    slot.ready = false;
    if (viewerPolicy == AdViewerPolicy::FailToDisplay)
        return failLater(kErrorDisplay, "The advert could not be displayed");

    const bool isRewarded = kind == Kind::Rewarded;
    // Ids start at 1 because 0 means no session. Creatives take turns across all formats: with
    // three in the list, the shows use 0, 1, 2, 0.
    session = {nextSession++, kind,
               adUnit,        settings.creatives[nextCreative++ % settings.creatives.size()],
               Now(),         false};
    const uint64_t id = session.id;
    At(0.0, [this, kind, adUnit, format] {
        AdFormatEvents& events = Events(kind);
        events.displayed.Raise(adUnit, Info(adUnit, format));
        events.revenuePaid.Raise(adUnit, Info(adUnit, format));
    });
    const double watch = settings.rewardedWatchSeconds;
    switch (viewerPolicy) {
        case AdViewerPolicy::CloseEarly:
            // A rewarded advert closes at half its watch time, before the reward. With a 10 second
            // watch the session ends at 5, and the grant due at 10 finds another id and does
            // nothing.
            At(isRewarded ? watch * 0.5 : settings.interstitialClosableAfterSeconds,
               [this, id] { EndSession(id); });
            if (isRewarded) At(watch, [this, id] { GrantReward(id); });
            break;
        case AdViewerPolicy::WatchToEnd:
            if (isRewarded) {
                At(watch, [this, id] { GrantReward(id); });
                // Ends after the grant, since GrantReward ignores a session that is already over.
                At(watch + kCloseAfterRewardSeconds, [this, id] { EndSession(id); });
            } else {
                At(settings.interstitialSeconds, [this, id] { EndSession(id); });
            }
            break;
        // NoFill also lands here when it was set after the advert had loaded.
        default:  // Interactive: the reward comes on time, closing is the player's
            if (isRewarded) At(watch, [this, id] { GrantReward(id); });
            break;
    }
}

// The id ties a scheduled grant to its own advert, so one left over from a closed session cannot
// reward the next. The flag limits a session to one reward.
void HouseAdMediation::GrantReward(uint64_t id) {
    if (session.id != id || session.rewardGranted) return;
    session.rewardGranted = true;
    rewarded.rewardReceived.Raise(session.adUnit, AdReward{"reward", 1},
                                  Info(session.adUnit, "REWARDED"));
}

// An id that no longer matches is ignored, so repeated or late closes of the same advert raise
// hidden once.
void HouseAdMediation::EndSession(uint64_t id) {
    if (session.id != id) return;
    const Session ended = session;
    // Cleared before the event: a hidden handler may show the next advert, which would be refused
    // while this session still counted as on screen.
    session = {};
    Events(ended.kind).hidden.Raise(ended.adUnit, Info(ended.adUnit, FormatName(ended.kind)));
}

HouseAdMediation::FullScreenView HouseAdMediation::CurrentFullScreen() const {
    FullScreenView view;
    if (session.id == 0) return view;
    view.showing = true;
    view.rewarded = session.kind == Kind::Rewarded;
    view.appOpen = session.kind == Kind::AppOpen;
    view.adUnit = session.adUnit;
    view.creative = session.creative;
    view.elapsed = Now() - session.start;
    // App-open adverts have no length of their own and use the interstitial's.
    view.length = view.rewarded ? settings.rewardedWatchSeconds : settings.interstitialSeconds;
    // A rewarded advert can be closed at any time, which forfeits a reward not yet granted; the
    // others must first run for the set time.
    view.closable = view.rewarded || view.elapsed >= settings.interstitialClosableAfterSeconds;
    view.rewardGranted = session.rewardGranted;
    return view;
}

// True means the close was accepted; the session stays on screen until the next delivering Poll. A
// second press before then schedules another EndSession, which its id check drops.
bool HouseAdMediation::Close() {
    const FullScreenView view = CurrentFullScreen();
    if (!view.showing || !view.closable) return false;
    const uint64_t id = session.id;
    At(0.0, [this, id] { EndSession(id); });
    return true;
}

void HouseAdMediation::Click() {
    if (session.id == 0) return;
    // Copied because the session may have ended by the time the click is delivered.
    const Session s = session;
    At(0.0,
       [this, s] { Events(s.kind).clicked.Raise(s.adUnit, Info(s.adUnit, FormatName(s.kind))); });
}

// ---------------------------------------------------------------------------------------------
// Banner and medium rectangle

void HouseAdMediation::LoadView(bool isMrec, const std::string& adUnit) {
    // The prefix keeps a banner and a medium rectangle with the same unit name from blocking each
    // other's loads.
    const std::string key = (isMrec ? "M:" : "B:") + adUnit;
    if (viewLoading[key]) return;
    viewLoading[key] = true;
    NoteLoad(isMrec ? "MREC" : "BANNER", adUnit);
    At(settings.loadDelaySeconds, [this, isMrec, adUnit, key] {
        // Must be cleared before the banner retry, or LoadView would return at its first check.
        viewLoading[key] = false;
        ViewState& view = (isMrec ? mrecs : banners)[adUnit];
        AdFormatEvents& events = isMrec ? mrec : banner;
        // A banner created before InitializeSdk fails here and recovers through its retry. The
        // viewer policy plays no part for these formats.
        if (!initializedFlag || (reachability && !reachability->IsReachable())) {
            events.loadFailed.Raise(adUnit, {kErrorNoNetwork, "No network connection", ""});
            // A banner keeps trying by itself; a medium rectangle is reloaded by its owner.
            if (!isMrec) At(kBannerRetrySeconds, [this, adUnit] { LoadView(false, adUnit); });
            return;
        }
        view.loaded = true;
        events.loaded.Raise(adUnit, Info(adUnit, isMrec ? "MREC" : "BANNER"));
        // Pays for a view that was shown while still loading; ShowBanner and ShowMRec pay when the
        // load came first.
        if (view.visible) ViewImpression(isMrec, adUnit);
    });
}

// Trims before adding, so the list never exceeds the limit: at 256 records, 256 - 256 + 1 = 1 goes
// and the new one makes 256 again.
void HouseAdMediation::NoteLoad(const char* format, const std::string& adUnit) {
    // A long session offline keeps retrying: the oldest records go.
    if (loads.size() >= kMaxLoadHistory)
        loads.erase(loads.begin(), loads.begin() + (loads.size() - kMaxLoadHistory + 1));
    loads.push_back({format, adUnit, Now()});
}

void HouseAdMediation::ViewImpression(bool isMrec, const std::string& adUnit) {
    At(0.0, [this, isMrec, adUnit] {
        (isMrec ? mrec : banner)
            .revenuePaid.Raise(adUnit, Info(adUnit, isMrec ? "MREC" : "BANNER"));
    });
}

// Starts the load itself, unlike CreateMRec, which leaves that to LoadMRec.
void HouseAdMediation::CreateBanner(const std::string& adUnit, AdViewPosition position) {
    ViewState& view = banners[adUnit];
    view.created = true;
    view.position = position;
    LoadView(false, adUnit);
}

void HouseAdMediation::SetBannerExtraParameter(const std::string& adUnit, const std::string& key,
                                               const std::string& value) {
    banners[adUnit].extras[key] = value;
}

void HouseAdMediation::SetBannerBackgroundColor(const std::string& adUnit, uint32_t rgba) {
    banners[adUnit].backgroundRgba = rgba;
}

// Shown before it was created or loaded: it appears (and pays) once it has loaded.
void HouseAdMediation::ShowBanner(const std::string& adUnit) {
    ViewState& view = banners[adUnit];
    // Showing a visible banner again must not pay a second impression.
    if (view.visible) return;
    view.visible = true;
    if (view.loaded) ViewImpression(false, adUnit);
}

// Only visibility changes: the banner stays loaded, so the next ShowBanner pays a new impression
// at once. Looking up with find avoids creating a state for an unknown unit.
void HouseAdMediation::HideBanner(const std::string& adUnit) {
    auto it = banners.find(adUnit);
    if (it != banners.end()) it->second.visible = false;
}

void HouseAdMediation::CreateMRec(const std::string& adUnit, AdViewPosition position) {
    ViewState& view = mrecs[adUnit];
    view.created = true;
    view.position = position;
}

void HouseAdMediation::LoadMRec(const std::string& adUnit) {
    // `loaded` is not reset once set, so a medium rectangle loads successfully once per unit and
    // is then reused.
    if (mrecs[adUnit].loaded) return;
    LoadView(true, adUnit);
}

void HouseAdMediation::UpdateMRecPosition(const std::string& adUnit, AdViewPosition position) {
    mrecs[adUnit].position = position;
}

void HouseAdMediation::ShowMRec(const std::string& adUnit) {
    ViewState& view = mrecs[adUnit];
    if (view.visible) return;
    view.visible = true;
    if (view.loaded) ViewImpression(true, adUnit);
}

void HouseAdMediation::HideMRec(const std::string& adUnit) {
    auto it = mrecs.find(adUnit);
    if (it != mrecs.end()) it->second.visible = false;
}

// Returns a copy, with default values for a unit that was never mentioned.
HouseAdMediation::ViewState HouseAdMediation::BannerState(const std::string& adUnit) const {
    auto it = banners.find(adUnit);
    return it == banners.end() ? ViewState{} : it->second;
}

HouseAdMediation::ViewState HouseAdMediation::MRecState(const std::string& adUnit) const {
    auto it = mrecs.find(adUnit);
    return it == mrecs.end() ? ViewState{} : it->second;
}

}  // namespace eng
