/*
 * Looks up the outside services in the current engine's registry and fills gaps with null doubles.
 * Most accessors share one template that returns the registered service, or else creates a double,
 * registers it and returns it. Remote config prepares its double first, and the HTTP accessor
 * creates nothing. The registry is consulted on every call, so a double made by one call is what
 * the next call finds.
 */
#include "services/OutsideServices.h"

#include <memory>

#include "platform/core/Engine.h"
#include "platform/null/NullAdMediation.h"
#include "platform/null/NullAppAnalytics.h"
#include "platform/null/NullAppOpenAdService.h"
#include "platform/null/NullAttribution.h"
#include "platform/null/NullNetworkReachability.h"
#include "platform/null/NullRemoteConfig.h"
#include "platform/null/RecordingSystemBrowser.h"

namespace {

template <class Interface, class Null>
Interface& GetOrNull() {
    eng::ServiceRegistry& registry = eng::Engine::Current().Services();
    if (Interface* found = registry.Get<Interface>()) return *found;
    auto made = std::make_shared<Null>();
    // The registry keeps its own share, so the returned reference stays valid after the local
    // pointer goes.
    registry.Set<Interface>(made);
    return *made;
}

}  // namespace

namespace OutsideServices {

eng::IAppAnalytics& Analytics() {
    return GetOrNull<eng::IAppAnalytics, eng::NullAppAnalytics>();
}
eng::IAttribution& Attribution() {
    return GetOrNull<eng::IAttribution, eng::NullAttribution>();
}
eng::IRemoteConfig& RemoteConfig() {
    eng::ServiceRegistry& registry = eng::Engine::Current().Services();
    if (eng::IRemoteConfig* found = registry.Get<eng::IRemoteConfig>()) return *found;
    // No service, so no server to ask: the fetch fails and the game keeps its local defaults, as
    // a player offline does. An empty success would read every remote setting as false / 0.
    auto offline = std::make_shared<eng::NullRemoteConfig>();
    // Set before registering, so no lookup meets this double without the failure status.
    offline->SetFetchStatus(eng::RemoteFetchStatus::Failure);
    registry.Set<eng::IRemoteConfig>(offline);
    return *offline;
}
eng::IAdMediation& Mediation() {
    return GetOrNull<eng::IAdMediation, eng::NullAdMediation>();
}
eng::IAppOpenAdService& AppOpenAdService() {
    return GetOrNull<eng::IAppOpenAdService, eng::NullAppOpenAdService>();
}
eng::INetworkReachability& Reachability() {
    return GetOrNull<eng::INetworkReachability, eng::NullNetworkReachability>();
}
eng::ISystemBrowser& Browser() {
    return GetOrNull<eng::ISystemBrowser, eng::RecordingSystemBrowser>();
}
std::shared_ptr<eng::IHttpClient> Http() {
    return eng::Engine::Current().Services().GetShared<eng::IHttpClient>();
}
const eng::ServiceSettings& Settings() {
    // The settings type is its own double: a default-constructed one gets registered.
    return GetOrNull<eng::ServiceSettings, eng::ServiceSettings>();
}

}  // namespace OutsideServices
