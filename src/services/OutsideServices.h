#pragma once

#include <memory>

#include "platform/api/IAdMediation.h"
#include "platform/api/IAppAnalytics.h"
#include "platform/api/IAppOpenAdService.h"
#include "platform/api/IAttribution.h"
#include "platform/api/IHttpClient.h"
#include "platform/api/INetworkReachability.h"
#include "platform/api/IRemoteConfig.h"
#include "platform/api/ISystemBrowser.h"
#include "platform/api/ServiceSettings.h"

// The outside services registered with the current engine. A service nobody registered is
// replaced by its null double (registered on first use, so it lives as long as the engine):
// a headless run reports to nothing and fetches nothing, but every path still runs.
namespace OutsideServices {
eng::IAppAnalytics& Analytics();
eng::IAttribution& Attribution();
eng::IRemoteConfig& RemoteConfig();
eng::IAdMediation& Mediation();
eng::IAppOpenAdService& AppOpenAdService();
eng::INetworkReachability& Reachability();
// Headless: records the addresses it is asked to open.
eng::ISystemBrowser& Browser();
// The HTTP client, or null when none is registered (headless: nothing is fetched).
std::shared_ptr<eng::IHttpClient> Http();
// No settings registered: empty accounts and addresses.
const eng::ServiceSettings& Settings();
}  // namespace OutsideServices
