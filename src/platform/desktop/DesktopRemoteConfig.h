#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/api/IHttpClient.h"
#include "platform/api/INetworkReachability.h"
#include "platform/api/IRemoteConfig.h"
#include "platform/api/RemoteConfigValues.h"
#include "platform/desktop/BackgroundWorker.h"

namespace eng {

// Remote configuration from one JSON object at a configured address, fetched on a worker thread.
// No address, no network, a bad answer: the fetch fails and the active values stay as they were.
class DesktopRemoteConfig : public IRemoteConfig {
public:
    struct Options {
        long connectTimeoutMs = 3000;
        size_t maxResponseBytes = 64 * 1024;
        int maxDepth = 16;
    };

    DesktopRemoteConfig(std::shared_ptr<IHttpClient> client, std::string address,
                        std::shared_ptr<INetworkReachability> reach = nullptr)
        : DesktopRemoteConfig(std::move(client), std::move(address), std::move(reach), Options{}) {}
    DesktopRemoteConfig(std::shared_ptr<IHttpClient> client, std::string address,
                        std::shared_ptr<INetworkReachability> reach, Options opts);
    ~DesktopRemoteConfig() override;

    RemoteConfigSettings GetConfigSettings() const override;
    void SetConfigSettings(const RemoteConfigSettings& settings) override;
    void Fetch(uint64_t cacheExpirationSeconds,
               std::function<void(RemoteFetchStatus, std::string)> onDone) override;
    void Activate(std::function<void(bool)> onDone) override;
    bool GetBool(const std::string& key) const override;
    int64_t GetInt64(const std::string& key) const override;

private:
    void RunFetch(uint64_t cacheExpirationSeconds,
                  const std::function<void(RemoteFetchStatus, std::string)>& onDone);

    std::shared_ptr<IHttpClient> http;
    std::string url;
    std::shared_ptr<INetworkReachability> reachability;
    Options options;

    mutable std::mutex mutex;
    RemoteConfigSettings settings;
    std::optional<RemoteConfigValues> fetched;
    RemoteConfigValues active;
    std::optional<std::chrono::steady_clock::time_point> lastSuccess;
    std::unique_ptr<BackgroundWorker> worker;  // last member: joined before the rest goes
};

}  // namespace eng
