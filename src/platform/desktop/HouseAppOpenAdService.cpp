/*
 * Puts an app-open advert interface on top of the house advert service, turning its per-unit
 * events into callbacks on single advert objects. Load queues a callback under its unit, Answer
 * hands that callback a new HouseAppOpenAd or an error, and Show makes that object the target of
 * the display events that follow. Adverts and service refer to each other weakly through State, so
 * either may go first. Initialize must have completed, which takes a Poll, before Load reaches the
 * house.
 */
#include "platform/desktop/HouseAppOpenAdService.h"

#include <cmath>

#include "platform/desktop/HouseAdMediation.h"

namespace eng {

namespace {

constexpr int kErrorNotInitialized = -5;
constexpr int kErrorAlreadyShown = -25;
constexpr int kErrorAnotherShowing = -23;

}  // namespace

class HouseAppOpenAd;

struct HouseAppOpenAdService::State {
    std::shared_ptr<HouseAdMediation> house;
    bool initializing = false;
    bool initialized = false;
    // Raised at the next Poll.
    std::vector<std::function<void()>> queued;
    // Waiting callbacks per unit, oldest first; house events name just the unit, so order decides
    // who is answered.
    std::map<std::string, std::deque<LoadCallback>> pendingLoads;
    // The advert on screen; the house service raises its callbacks by unit only.
    std::weak_ptr<HouseAppOpenAd> showing;
};

// One loaded advert, good for one accepted Show. The caller owns it: once dropped, it receives no
// further events.
class HouseAppOpenAd : public IAppOpenAd {
public:
    HouseAppOpenAd(std::weak_ptr<HouseAppOpenAdService::State> owner, std::string unit)
        : state(std::move(owner)), adUnit(std::move(unit)) {}

    void Show() override;
    const std::string& AdUnit() const { return adUnit; }
    // Filled in by Answer right after construction. It is weak so the advert does not keep itself
    // alive; Show and FailLater need it to register and to report.
    std::weak_ptr<HouseAppOpenAd> self;

private:
    void FailLater(int code, const std::string& message);

    std::weak_ptr<HouseAppOpenAdService::State> state;
    std::string adUnit;
    bool used = false;
};

// Queued so the failure arrives from Poll and not inside Show. The weak pointer drops the report
// if the advert is gone by then.
void HouseAppOpenAd::FailLater(int code, const std::string& message) {
    auto s = state.lock();
    if (!s) return;
    s->queued.push_back([weak = self, code, message] {
        if (auto ad = weak.lock()) ad->failedToPresent.Raise({code, message});
    });
}

void HouseAppOpenAd::Show() {
    auto s = state.lock();
    if (!s) return;  // the service is gone: nothing can be shown or reported any more
    if (used) return FailLater(kErrorAlreadyShown, "The advert has already been shown");
    // Returns before `used` is set, so an advert refused here can still be shown later.
    if (auto other = s->showing.lock(); other && other.get() != this)
        return FailLater(kErrorAnotherShowing, "Another advert is on screen");
    used = true;
    // House events find this advert through `showing`; without it they would reach nobody.
    s->showing = self;
    s->house->ShowAppOpenAd(adUnit);
}

// `house` must not be null. The handlers hold plain pointers to the service and its state, which
// is valid because the destructor unsubscribes them.
HouseAppOpenAdService::HouseAppOpenAdService(std::shared_ptr<HouseAdMediation> house)
    : state(std::make_shared<State>()) {
    state->house = std::move(house);
    AdFormatEvents& events = state->house->appOpen;
    State* s = state.get();

    // The advert on screen, when the house callback is about it.
    auto onScreen = [s](const std::string& unit) -> std::shared_ptr<HouseAppOpenAd> {
        auto ad = s->showing.lock();
        return ad && ad->AdUnit() == unit ? ad : nullptr;
    };
    // Subscribes and records the matching undo. The event reference stays valid because State
    // shares ownership of the house.
    auto on = [this](auto& event, auto handler) {
        const uint64_t token = event.Subscribe(std::move(handler));
        unsubscribers.push_back([&event, token] { event.Unsubscribe(token); });
    };
    on(events.loaded, [this](const std::string& unit, const AdInfo&) { Answer(unit, nullptr); });
    on(events.loadFailed, [this](const std::string& unit, const AdError& e) {
        const AppOpenAdError error{e.code, e.message};
        Answer(unit, &error);
    });
    on(events.displayed, [onScreen](const std::string& unit, const AdInfo&) {
        if (auto ad = onScreen(unit)) {
            ad->presented.Raise();
            ad->impressionRecorded.Raise();
        }
    });
    on(events.revenuePaid, [onScreen](const std::string& unit, const AdInfo& info) {
        // Revenue is passed on in millionths of a dollar, rounded: 0.002 becomes 2000.
        if (auto ad = onScreen(unit)) ad->paid.Raise("USD", std::llround(info.revenue * 1e6));
    });
    on(events.hidden, [s, onScreen](const std::string& unit, const AdInfo&) {
        if (auto ad = onScreen(unit)) {
            // Cleared first, so a dismissed handler can show another advert; the local `ad` keeps
            // this one alive meanwhile.
            s->showing.reset();
            ad->dismissed.Raise();
        }
    });
    on(events.displayFailed,
       [s, onScreen](const std::string& unit, const AdError& e, const AdInfo&) {
           // Also covers a house refusal because an interstitial or rewarded advert holds the
           // screen.
           if (auto ad = onScreen(unit)) {
               s->showing.reset();
               ad->failedToPresent.Raise({e.code, e.message});
           }
       });
}

// The house is shared and may outlive this service, so handlers left subscribed would use freed
// memory.
HouseAppOpenAdService::~HouseAppOpenAdService() {
    for (auto& unsubscribe : unsubscribers) unsubscribe();
}

// Answers the oldest load of `unit`. A further load of the same unit goes out again, since the
// house keeps one advert per unit.
void HouseAppOpenAdService::Answer(const std::string& unit, const AppOpenAdError* error) {
    auto it = state->pendingLoads.find(unit);
    if (it == state->pendingLoads.end() || it->second.empty()) return;
    // Taken off the queue before it runs, since the callback may itself call Load and change the
    // queue.
    LoadCallback callback = std::move(it->second.front());
    it->second.pop_front();
    if (!it->second.empty()) state->house->LoadAppOpenAd(unit);
    std::shared_ptr<HouseAppOpenAd> ad;
    if (!error) {
        ad = std::make_shared<HouseAppOpenAd>(state, unit);
        ad->self = ad;
    }
    // Exactly one of the two arguments is non-null. `error` points to the event handler's local,
    // so a callback must copy what it wants to keep.
    if (callback) callback(ad, error);
}

bool HouseAppOpenAdService::IsInitialized() const {
    return state->initialized;
}

void HouseAppOpenAdService::Initialize(std::function<void()> onComplete) {
    if (state->initialized) {
        // Still delivered from Poll, so callers see the same timing whether or not the service was
        // ready.
        state->queued.push_back(std::move(onComplete));
        return;
    }
    state->initializing = true;
    // A plain pointer suffices because the state owns this queue; a shared one would make the
    // state own itself.
    state->queued.push_back([s = state.get(), done = std::move(onComplete)] {
        s->initializing = false;
        s->initialized = true;
        if (done) done();
    });
}

void HouseAppOpenAdService::Load(const std::string& adUnitId, AppOpenOrientation /*orientation*/,
                                 const AppOpenAdRequest& /*request*/, LoadCallback onLoaded) {
    if (!state->initialized) {
        state->queued.push_back([done = std::move(onLoaded)] {
            const AppOpenAdError error{kErrorNotInitialized,
                                       "The advert service is not initialised"};
            if (done) done(nullptr, &error);
        });
        return;
    }
    state->pendingLoads[adUnitId].push_back(std::move(onLoaded));
    // The house ignores a load while one is running for the unit, so only the first in line starts
    // one.
    if (state->pendingLoads[adUnitId].size() == 1) state->house->LoadAppOpenAd(adUnitId);
}

void HouseAppOpenAdService::Poll() {
    std::vector<std::function<void()>> ready;
    // Swapping lets callbacks queue more work without disturbing the loop; that work waits for the
    // next Poll.
    ready.swap(state->queued);
    // Initialize can queue an empty onComplete, and calling an empty std::function would throw.
    for (auto& fire : ready)
        if (fire) fire();
    state->house->Poll();
}

}  // namespace eng
