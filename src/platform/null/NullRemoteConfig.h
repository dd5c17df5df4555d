#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "platform/api/IRemoteConfig.h"
#include "platform/api/RemoteConfigValues.h"

namespace eng {

// Test double: the next fetch answers with the values and the status it is given, at once or
// when the test releases it.
class NullRemoteConfig : public IRemoteConfig {
public:
    RemoteConfigSettings GetConfigSettings() const override;
    void SetConfigSettings(const RemoteConfigSettings& settings) override;
    void Fetch(uint64_t cacheExpirationSeconds,
               std::function<void(RemoteFetchStatus, std::string)> onDone) override;
    void Activate(std::function<void(bool)> onDone) override;
    bool GetBool(const std::string& key) const override;
    int64_t GetInt64(const std::string& key) const override;

    void SetServerValues(const nlohmann::json& object) { server = RemoteConfigValues(object); }
    void SetFetchStatus(RemoteFetchStatus status) { fetchStatus = status; }
    void SetHoldFetchAnswer(bool hold) { holdAnswer = hold; }
    // Answers a held fetch (from any thread).
    void AnswerPendingFetch();
    void SetThrowOnFetch(std::optional<std::string> message) { throwOnFetch = std::move(message); }
    // Reading this key throws, as a service in a bad state may.
    void SetThrowOnRead(std::optional<std::string> key) { throwOnRead = std::move(key); }

    int FetchCount() const;
    std::optional<uint64_t> LastCacheExpiration() const;
    int SetSettingsCount() const;

private:
    mutable std::mutex mutex;
    RemoteConfigSettings settings;
    RemoteConfigValues server;
    RemoteConfigValues fetched;
    RemoteConfigValues active;
    RemoteFetchStatus fetchStatus = RemoteFetchStatus::Success;
    bool holdAnswer = false;
    std::function<void(RemoteFetchStatus, std::string)> pending;
    std::optional<std::string> throwOnFetch;
    std::optional<std::string> throwOnRead;
    int fetches = 0;
    int settingsWrites = 0;
    std::optional<uint64_t> lastExpiration;
};

}  // namespace eng
