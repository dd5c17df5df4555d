/*
 * Answers whether the network is reachable from a flag that a probe thread keeps up to date. The
 * thread sends a request, stores the result, then sleeps for the interval or until the destructor
 * wakes it. One condition variable serves both the stop signal and WaitForProbes, so each waiter
 * tests its own condition.
 */
#include "platform/desktop/DesktopNetworkReachability.h"

#include <chrono>
#include <cstdlib>
#include <cstring>

namespace eng {

// An interval below 0.05 seconds, zero and negatives included, becomes 0.05, so the probe loop
// can't spin.
DesktopNetworkReachability::DesktopNetworkReachability(std::shared_ptr<IHttpClient> client,
                                                       std::string probe, double intervalSeconds,
                                                       bool forcedOffline)
    : http(std::move(client)),
      probeUrl(std::move(probe)),
      interval(intervalSeconds > 0.05 ? intervalSeconds : 0.05),
      forced(forcedOffline) {
    if (!probeUrl.empty() && http) thread = std::thread([this] { Run(); });
}

DesktopNetworkReachability::~DesktopNetworkReachability() {
    {
        // Setting the flag under the mutex keeps Run from missing the wake-up between testing it
        // and going to sleep.
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    wake.notify_all();
    if (thread.joinable()) thread.join();
}

bool DesktopNetworkReachability::IsReachable() const {
    if (forced) return false;
    return probeUrl.empty() || lastProbe.load();
}

bool DesktopNetworkReachability::OfflineFromEnvironment() {
    const char* value = std::getenv("SUMBALL_OFFLINE");
    return value != nullptr && std::strcmp(value, "1") == 0;
}

bool DesktopNetworkReachability::WaitForProbes(int count, double timeoutSeconds) {
    std::unique_lock<std::mutex> lock(mutex);
    return wake.wait_for(lock, std::chrono::duration<double>(timeoutSeconds),
                         [&] { return probes >= count; });
}

void DesktopNetworkReachability::Run() {
    for (;;) {
        HttpRequest request;
        request.method = "HEAD";
        request.url = probeUrl;
        request.connectTimeoutMs = 2000;
        request.totalTimeoutMs = 3000;
        request.maxResponseBytes = 4096;
        const bool reachable = http->Send(request).transportOk;
        lastProbe = reachable;
        // Locked only after the request, so a slow probe doesn't hold up WaitForProbes' own
        // timeout.
        std::unique_lock<std::mutex> lock(mutex);
        ++probes;
        wake.notify_all();
        // True means stopping; a timeout gives false and starts the next probe.
        if (wake.wait_for(lock, std::chrono::duration<double>(interval),
                          [this] { return stopping; }))
            return;
    }
}

}  // namespace eng
