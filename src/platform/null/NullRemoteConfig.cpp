/*
 * Moves values through three stages: the server set given by the test, the fetched set and the
 * active set. A successful fetch copies server to fetched, Activate copies fetched to active, and
 * reads see only the active set. New values therefore need both steps, in that order.
 */
#include "platform/null/NullRemoteConfig.h"

#include <stdexcept>

namespace eng {

RemoteConfigSettings NullRemoteConfig::GetConfigSettings() const {
    std::lock_guard<std::mutex> lock(mutex);
    return settings;
}

void NullRemoteConfig::SetConfigSettings(const RemoteConfigSettings& value) {
    std::lock_guard<std::mutex> lock(mutex);
    settings = value;
    ++settingsWrites;
}

void NullRemoteConfig::Fetch(uint64_t cacheExpirationSeconds,
                             std::function<void(RemoteFetchStatus, std::string)> onDone) {
    {
        std::lock_guard<std::mutex> lock(mutex);
        // The count and expiration are stored before the throw, so a failed attempt can still be
        // checked.
        ++fetches;
        lastExpiration = cacheExpirationSeconds;
        if (throwOnFetch) throw std::runtime_error(*throwOnFetch);
        if (holdAnswer) {
            pending = std::move(onDone);
            return;
        }
    }
    pending = std::move(onDone);
    AnswerPendingFetch();
}

void NullRemoteConfig::AnswerPendingFetch() {
    std::function<void(RemoteFetchStatus, std::string)> callback;
    RemoteFetchStatus status;
    {
        std::lock_guard<std::mutex> lock(mutex);
        callback.swap(pending);
        status = fetchStatus;
        // A failed fetch keeps the earlier fetched values, so a later Activate still works from
        // those.
        if (status == RemoteFetchStatus::Success) fetched = server;
    }
    if (callback)
        callback(status, status == RemoteFetchStatus::Success ? std::string() : "fetch failed");
}

void NullRemoteConfig::Activate(std::function<void(bool)> onDone) {
    bool changed;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Compared before the copy, which would make both sets equal. A second Activate with no
        // new fetch between reports false.
        changed = !(active == fetched);
        active = fetched;
    }
    // Called unlocked, since the callback may read a value through GetBool, which takes the same
    // mutex.
    if (onDone) onDone(changed);
}

bool NullRemoteConfig::GetBool(const std::string& key) const {
    std::lock_guard<std::mutex> lock(mutex);
    // Only the chosen key throws; other keys read normally.
    if (throwOnRead && *throwOnRead == key) throw std::runtime_error("cannot read " + key);
    return active.GetBool(key);
}

int64_t NullRemoteConfig::GetInt64(const std::string& key) const {
    std::lock_guard<std::mutex> lock(mutex);
    if (throwOnRead && *throwOnRead == key) throw std::runtime_error("cannot read " + key);
    return active.GetInt64(key);
}

int NullRemoteConfig::FetchCount() const {
    std::lock_guard<std::mutex> lock(mutex);
    return fetches;
}

std::optional<uint64_t> NullRemoteConfig::LastCacheExpiration() const {
    std::lock_guard<std::mutex> lock(mutex);
    return lastExpiration;
}

int NullRemoteConfig::SetSettingsCount() const {
    std::lock_guard<std::mutex> lock(mutex);
    return settingsWrites;
}

}  // namespace eng
