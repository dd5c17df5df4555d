/*
 * Queues initialisation callbacks until Poll and load callbacks until the test answers them,
 * oldest first. Each callback leaves its queue before it runs, so it may start another request.
 */
#include "platform/null/NullAppOpenAdService.h"

namespace eng {

void NullAppOpenAd::Present(const std::string& currency, int64_t valueMicros) {
    presented.Raise();
    impressionRecorded.Raise();
    paid.Raise(currency, valueMicros);
}

void NullAppOpenAdService::Initialize(std::function<void()> onComplete) {
    ++initializations;
    initCallbacks.push_back(std::move(onComplete));
}

void NullAppOpenAdService::Load(const std::string& adUnitId, AppOpenOrientation orientation,
                                const AppOpenAdRequest& /*request*/, LoadCallback onLoaded) {
    // The callback is copied into the history first and only then moved into the queue; the other
    // order would store an emptied one.
    loads.push_back({adUnitId, orientation, onLoaded});
    pending.push_back(std::move(onLoaded));
}

void NullAppOpenAdService::Poll() {
    std::vector<std::function<void()>> ready;
    // A callback that calls Initialize again adds to the fresh list and waits for the next Poll,
    // leaving this loop's vector untouched.
    ready.swap(initCallbacks);
    for (auto& callback : ready)
        if (callback) callback();
}

std::shared_ptr<NullAppOpenAd> NullAppOpenAdService::AnswerLoad() {
    if (pending.empty()) return nullptr;
    LoadCallback callback = std::move(pending.front());
    pending.erase(pending.begin());
    auto ad = std::make_shared<NullAppOpenAd>();
    if (callback) callback(ad, nullptr);
    return ad;
}

bool NullAppOpenAdService::FailLoad(const std::string& message) {
    if (pending.empty()) return false;
    LoadCallback callback = std::move(pending.front());
    pending.erase(pending.begin());
    // The error is a local, so the pointer is valid only during the callback.
    const AppOpenAdError error{3, message};
    if (callback) callback(nullptr, &error);
    return true;
}

}  // namespace eng
