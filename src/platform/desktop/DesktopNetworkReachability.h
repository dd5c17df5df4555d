#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/api/IHttpClient.h"
#include "platform/api/INetworkReachability.h"

namespace eng {

// Online unless forced offline (SUMBALL_OFFLINE=1, or a test). With a probe address set, a worker
// asks it every interval and the last answer is kept, so IsReachable never waits on the network.
// Any answer at all (whatever its status) counts as reachable; until the first one arrives the
// device counts as online.
class DesktopNetworkReachability : public INetworkReachability {
public:
    DesktopNetworkReachability(std::shared_ptr<IHttpClient> http, std::string probeUrl,
                               double intervalSeconds, bool forcedOffline);
    ~DesktopNetworkReachability() override;

    bool IsReachable() const override;
    void SetForcedOffline(bool value) { forced = value; }
    // Waits (worker side) until at least `count` probes have answered; for tests.
    bool WaitForProbes(int count, double timeoutSeconds);

    static bool OfflineFromEnvironment();

private:
    void Run();

    std::shared_ptr<IHttpClient> http;
    std::string probeUrl;
    double interval;
    std::atomic<bool> forced;
    std::atomic<bool> lastProbe{true};
    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    int probes = 0;
    std::thread thread;
};

}  // namespace eng
