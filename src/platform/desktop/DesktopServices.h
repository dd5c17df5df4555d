#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/api/ServiceSettings.h"

namespace eng {

class ServiceRegistry;
class CurlHttpClient;
class DesktopNetworkReachability;
class HouseAdMediation;
class HouseAppOpenAdService;

// The real outside services a desktop player gets, registered in `registry`: HTTP, reachability,
// app analytics, attribution, remote configuration, house-advert mediation, house app-open
// adverts and the settings.
struct DesktopServiceSet {
    ServiceSettings settings;
    std::shared_ptr<CurlHttpClient> http;
    std::shared_ptr<DesktopNetworkReachability> reachability;
    std::shared_ptr<HouseAdMediation> adverts;
    std::shared_ptr<HouseAppOpenAdService> appOpenAdverts;
};
DesktopServiceSet InstallDesktopServices(ServiceRegistry& registry,
                                         const std::filesystem::path& dataFolder,
                                         const std::filesystem::path& saveFolder);

}  // namespace eng
