#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace eng {

struct RemoteConfigSettings {
    uint64_t fetchTimeoutMs = 5000;
    uint64_t minimumFetchIntervalMs = 12ull * 3600 * 1000;
    bool operator==(const RemoteConfigSettings&) const = default;
};

enum class RemoteFetchStatus { Success, Failure, Cancelled };

// Remote configuration: fetch a set of values, activate them, read them by key. A key the active
// set does not hold reads as the static default (false, 0).
class IRemoteConfig {
public:
    virtual ~IRemoteConfig() = default;
    virtual RemoteConfigSettings GetConfigSettings() const = 0;
    virtual void SetConfigSettings(const RemoteConfigSettings& settings) = 0;
    // Starts a fetch; a cache lifetime of 0 always asks the server. The answer (status and, on
    // failure, why) arrives on a worker thread of the service. Throws when it cannot start.
    virtual void Fetch(uint64_t cacheExpirationSeconds,
                       std::function<void(RemoteFetchStatus, std::string)> onDone) = 0;
    // Makes the last fetched values the active ones. They are readable as soon as this returns;
    // onDone (may be empty) reports whether anything changed.
    virtual void Activate(std::function<void(bool)> onDone) = 0;
    virtual bool GetBool(const std::string& key) const = 0;
    virtual int64_t GetInt64(const std::string& key) const = 0;
};

}  // namespace eng
