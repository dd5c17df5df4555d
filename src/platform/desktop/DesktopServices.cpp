/*
 * Builds the desktop services from the loaded settings and registers them under their interfaces.
 * Order matters: the settings come first, then the HTTP client, then reachability, which the
 * adverts and remote configuration both take. The returned set shares ownership of some of these
 * objects with the registry, under their concrete types.
 */
#include "platform/desktop/DesktopServices.h"

#include <cstdlib>

#include "platform/core/Log.h"
#include "platform/core/Services.h"
#include "platform/desktop/CurlHttpClient.h"
#include "platform/desktop/DesktopAppAnalytics.h"
#include "platform/desktop/DesktopAttribution.h"
#include "platform/desktop/DesktopNetworkReachability.h"
#include "platform/desktop/DesktopRemoteConfig.h"
#include "platform/desktop/DesktopSystemBrowser.h"
#include "platform/desktop/HouseAdMediation.h"
#include "platform/desktop/HouseAppOpenAdService.h"

namespace eng {

namespace fs = std::filesystem;

DesktopServiceSet InstallDesktopServices(ServiceRegistry& registry, const fs::path& dataFolder,
                                         const fs::path& saveFolder) {
    DesktopServiceSet set;
    std::vector<std::string> problems;
    set.settings = LoadServiceSettings(dataFolder, saveFolder, problems);
    // Problems in the settings are only logged; installation goes on with what was loaded.
    for (const auto& p : problems) Log::Warning("Service settings: " + p);

    // Plain http to this computer's own address only, for end-to-end tests that stand a
    // loopback server in for the outside services; every other address stays https.
    const char* loopback = std::getenv("SUMBALL_LOOPBACK_HTTP");
    // Only the exact value "1" turns this on. The null test comes first because a std::string
    // can't be built from a null pointer.
    set.http = std::make_shared<CurlHttpClient>(
        CurlHttpClient::Options{loopback != nullptr && std::string(loopback) == "1"});
    set.reachability = std::make_shared<DesktopNetworkReachability>(
        set.http, set.settings.reachabilityProbeUrl, set.settings.reachabilityProbeIntervalSeconds,
        DesktopNetworkReachability::OfflineFromEnvironment());
    set.adverts = std::make_shared<HouseAdMediation>(set.settings.houseAds, set.reachability);

    // The registry gets its own copy, so later changes to set.settings don't reach it.
    registry.Set<ServiceSettings>(std::make_shared<ServiceSettings>(set.settings));
    registry.Set<IHttpClient>(set.http);
    registry.Set<INetworkReachability>(set.reachability);
    // Records stay on this machine until the player agrees to share them (the consent screen).
    JsonLinesUploader::Options held;
    // Both record writers start with sending off but still append to their files; SetUploadAllowed
    // on each one changes that later.
    held.sendAllowed = false;
    registry.Set<IAppAnalytics>(std::make_shared<DesktopAppAnalytics>(
        saveFolder, set.http, set.settings.collectorUrl, held));
    registry.Set<IAttribution>(std::make_shared<DesktopAttribution>(
        saveFolder, set.http, set.settings.collectorUrl, held));
    registry.Set<ISystemBrowser>(std::make_shared<DesktopSystemBrowser>());
    registry.Set<IRemoteConfig>(std::make_shared<DesktopRemoteConfig>(
        set.http, set.settings.remoteConfigUrl, set.reachability));
    registry.Set<IAdMediation>(set.adverts);
    // Built on the same mediation object that is registered above, so both advert services share
    // its state.
    set.appOpenAdverts = std::make_shared<HouseAppOpenAdService>(set.adverts);
    registry.Set<IAppOpenAdService>(set.appOpenAdverts);
    return set;
}

}  // namespace eng
