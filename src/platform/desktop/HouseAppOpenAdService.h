#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/api/IAppOpenAdService.h"

namespace eng {

class HouseAdMediation;

// App-open adverts served by our house-advert service. They take the same screen (and the same
// overlay) as the house interstitials, so only one full-screen advert is ever up, and they obey
// its viewer policy. Every callback is raised from Poll(), on the main thread.
class HouseAppOpenAdService : public IAppOpenAdService {
public:
    explicit HouseAppOpenAdService(std::shared_ptr<HouseAdMediation> house);
    ~HouseAppOpenAdService() override;
    HouseAppOpenAdService(const HouseAppOpenAdService&) = delete;
    HouseAppOpenAdService& operator=(const HouseAppOpenAdService&) = delete;

    void Initialize(std::function<void()> onComplete) override;
    void Load(const std::string& adUnitId, AppOpenOrientation orientation,
              const AppOpenAdRequest& request, LoadCallback onLoaded) override;
    // Polls the house service too; what it raises for app-open adverts reaches the adverts here.
    void Poll() override;

    bool IsInitialized() const;

    // Shared with the adverts handed out, which may outlive the service.
    struct State;

private:
    void Answer(const std::string& unit, const AppOpenAdError* error);

    std::shared_ptr<State> state;
    std::vector<std::function<void()>> unsubscribers;
};

}  // namespace eng
