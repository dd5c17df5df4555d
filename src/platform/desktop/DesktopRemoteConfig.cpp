/*
 * Fetches a JSON object of configuration values and keeps it apart from the values the game reads.
 * Fetch posts the work to the background worker, which stores a good answer in `fetched`; Activate
 * then copies that into `active`, where the getters look. A fetch alone therefore changes nothing
 * the getters return. One mutex guards the settings, both sets of values and the time of the last
 * success.
 */
#include "platform/desktop/DesktopRemoteConfig.h"

#include "platform/core/JsonSafety.h"

namespace eng {

DesktopRemoteConfig::DesktopRemoteConfig(std::shared_ptr<IHttpClient> client, std::string address,
                                         std::shared_ptr<INetworkReachability> reach, Options opts)
    : http(std::move(client)),
      url(std::move(address)),
      reachability(std::move(reach)),
      options(opts),
      worker(std::make_unique<BackgroundWorker>()) {}

DesktopRemoteConfig::~DesktopRemoteConfig() {
    // Posted fetches hold a bare `this`, so the worker ends while the mutex and the values still
    // exist.
    worker.reset();
}

RemoteConfigSettings DesktopRemoteConfig::GetConfigSettings() const {
    std::lock_guard<std::mutex> lock(mutex);
    return settings;
}

void DesktopRemoteConfig::SetConfigSettings(const RemoteConfigSettings& value) {
    std::lock_guard<std::mutex> lock(mutex);
    settings = value;
}

void DesktopRemoteConfig::Fetch(uint64_t cacheExpirationSeconds,
                                std::function<void(RemoteFetchStatus, std::string)> onDone) {
    worker->Post([this, cacheExpirationSeconds, done = std::move(onDone)] {
        RunFetch(cacheExpirationSeconds, done);
    });
}

void DesktopRemoteConfig::RunFetch(
    uint64_t cacheExpirationSeconds,
    const std::function<void(RemoteFetchStatus, std::string)>& onDone) {
    auto fail = [&](const std::string& why) {
        if (onDone) onDone(RemoteFetchStatus::Failure, why);
    };
    RemoteConfigSettings current;
    {
        // The settings are copied so that the request below runs without the lock and getters
        // don't wait for the network. With a lifetime of 3600, a success 600 seconds ago is
        // answered here; a lifetime of 0 skips the cache.
        std::lock_guard<std::mutex> lock(mutex);
        current = settings;
        // A recent enough answer is served from what was fetched, as the cache lifetime allows.
        if (cacheExpirationSeconds > 0 && lastSuccess && fetched &&
            std::chrono::steady_clock::now() - *lastSuccess <
                std::chrono::seconds(cacheExpirationSeconds)) {
            if (onDone) onDone(RemoteFetchStatus::Success, {});
            return;
        }
    }
    // These checks come after the cache test, so a recent answer still counts as a success while
    // offline.
    if (url.empty()) return fail("no remote configuration address is set");
    if (reachability && !reachability->IsReachable()) return fail("the network is not reachable");
    if (!http) return fail("no HTTP client");

    HttpRequest request;
    request.url = url;
    request.headers = {{"Accept", "application/json"}};
    // Connecting may not outlast the whole fetch: limits of 3000 and 1000 ms give 1000.
    request.connectTimeoutMs =
        std::min<long>(options.connectTimeoutMs, static_cast<long>(current.fetchTimeoutMs));
    // A fetch timeout of 0 becomes 1 ms here.
    request.totalTimeoutMs = static_cast<long>(std::max<uint64_t>(1, current.fetchTimeoutMs));
    request.maxResponseBytes = options.maxResponseBytes;
    const HttpResponse response = http->Send(request);
    if (!response.transportOk) return fail(response.error);
    if (!response.Ok()) return fail("answer status " + std::to_string(response.status));

    std::string why;
    auto parsed = ParseJsonCapped(response.body, options.maxDepth, &why);
    if (!parsed) return fail(why);
    if (!parsed->is_object()) return fail("the answer is not a JSON object");
    {
        // The values and their time change together, so the cache test never pairs new values with
        // an old time. Failures return earlier and leave both as they were.
        std::lock_guard<std::mutex> lock(mutex);
        fetched = RemoteConfigValues(nlohmann::json(*parsed));
        lastSuccess = std::chrono::steady_clock::now();
    }
    if (onDone) onDone(RemoteFetchStatus::Success, {});
}

void DesktopRemoteConfig::Activate(std::function<void(bool)> onDone) {
    bool changed = false;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (fetched) {
            // Compared before the copy overwrites `active`. `fetched` is kept, so activating again
            // without a new fetch reports false, as does activating before the first success.
            changed = !(active == *fetched);
            active = *fetched;
        }
    }
    if (onDone) onDone(changed);
}

bool DesktopRemoteConfig::GetBool(const std::string& key) const {
    std::lock_guard<std::mutex> lock(mutex);
    return active.GetBool(key);
}

int64_t DesktopRemoteConfig::GetInt64(const std::string& key) const {
    std::lock_guard<std::mutex> lock(mutex);
    return active.GetInt64(key);
}

}  // namespace eng
