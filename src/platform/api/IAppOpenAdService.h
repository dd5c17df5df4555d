#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/api/AdEvent.h"

namespace eng {

enum class AppOpenOrientation { Portrait, Landscape };

// Targeting of a load. The game only ever sends the default request.
struct AppOpenAdRequest {};

struct AppOpenAdError {
    int code = 0;
    std::string message;
};

// One loaded app-open advert. It can be shown once; its callbacks are raised on the main thread
// from the service's Poll(), never from inside Show().
class IAppOpenAd {
public:
    virtual ~IAppOpenAd() = default;

    AdEvent<> dismissed;
    AdEvent<const AppOpenAdError&> failedToPresent;
    AdEvent<> presented;
    AdEvent<> impressionRecorded;
    // Currency code and value in millionths of that currency.
    AdEvent<const std::string&, int64_t> paid;

    virtual void Show() = 0;
};

// The app-open advert service, separate from the mediation service. Every callback is raised
// from Poll(), on the main thread, so a handler may call the service again.
class IAppOpenAdService {
public:
    // Exactly one of the two is set: the advert, or why none could be loaded.
    using LoadCallback =
        std::function<void(std::shared_ptr<IAppOpenAd> ad, const AppOpenAdError* error)>;

    virtual ~IAppOpenAdService() = default;

    virtual void Initialize(std::function<void()> onComplete) = 0;
    virtual void Load(const std::string& adUnitId, AppOpenOrientation orientation,
                      const AppOpenAdRequest& request, LoadCallback onLoaded) = 0;
    // Delivers the callbacks that are due. Called once per frame on the main thread.
    virtual void Poll() = 0;
};

}  // namespace eng
