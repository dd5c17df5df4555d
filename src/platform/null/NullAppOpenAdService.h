#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/api/IAppOpenAdService.h"

namespace eng {

// A loaded advert of the test double: Show() is only counted; the test raises the callbacks
// through the public events (Present(), Dismiss() and friends do the usual sequences).
class NullAppOpenAd : public IAppOpenAd {
public:
    void Show() override { ++shows; }
    int Shows() const { return shows; }

    // Presented, impression recorded, paid: what a real advert reports as it appears.
    void Present(const std::string& currency = "USD", int64_t valueMicros = 0);
    void Dismiss() { dismissed.Raise(); }
    void FailToPresent(const std::string& message) { failedToPresent.Raise({-1, message}); }

private:
    int shows = 0;
};

// Test double of the app-open advert service: it serves nothing on its own. Initialisation
// completes at the next Poll(); loads stay pending until the test answers them, so a headless
// run simply never gets an advert.
class NullAppOpenAdService : public IAppOpenAdService {
public:
    struct LoadRequest {
        std::string adUnitId;
        AppOpenOrientation orientation = AppOpenOrientation::Portrait;
        LoadCallback onLoaded;
    };

    void Initialize(std::function<void()> onComplete) override;
    void Load(const std::string& adUnitId, AppOpenOrientation orientation,
              const AppOpenAdRequest& request, LoadCallback onLoaded) override;
    void Poll() override;

    int Initializations() const { return initializations; }
    // Every load the game started, answered or not.
    const std::vector<LoadRequest>& Loads() const { return loads; }
    bool HasPendingLoad() const { return !pending.empty(); }
    // Answers the oldest pending load with a new advert (returned), or with an error. False /
    // null when no load is pending.
    std::shared_ptr<NullAppOpenAd> AnswerLoad();
    bool FailLoad(const std::string& message);

private:
    int initializations = 0;
    std::vector<std::function<void()>> initCallbacks;
    std::vector<LoadRequest> loads;
    std::vector<LoadCallback> pending;
};

}  // namespace eng
