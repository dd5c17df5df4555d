#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace eng {

// Timings and content of the house adverts our own mediation service serves.
struct HouseAdSettings {
    double loadDelaySeconds = 0.5;
    double interstitialSeconds = 5.0;
    double interstitialClosableAfterSeconds = 3.0;
    double rewardedWatchSeconds = 5.0;
    double revenueUsd = 0.0;
    std::string networkName = "House";
    std::string countryCode;  // empty: taken from the locale
    std::vector<std::string> creatives;
};

// Accounts and addresses of the outside services. They are settings of the publisher, read from
// data/config/services.json and overridable by a file of the same name in the save folder.
struct ServiceSettings {
    std::string sdkKey;
    std::string interstitialAdUnitId;
    std::string rewardedAdUnitId;
    std::string bannerAdUnitId;
    std::string mrecAdUnitId;
    std::string interstitialAdUnitIdIos;
    std::string rewardedAdUnitIdIos;
    std::string bannerAdUnitIdIos;
    std::string appOpenAdUnitId;

    std::string collectorUrl;
    std::string remoteConfigUrl;
    std::string geolocationUrl;
    std::string privacyPolicyUrl;
    std::string reachabilityProbeUrl;
    double reachabilityProbeIntervalSeconds = 15.0;

    HouseAdSettings houseAds;

    // Overlays the members present in `root` onto these settings. A member of the wrong kind
    // keeps the current value and adds a problem naming `source`, the JSON path and what was
    // expected; a value of the wrong form (key or unit length, characters) is kept but reported.
    void Overlay(const nlohmann::json& root, const std::string& source,
                 std::vector<std::string>& problems);
};

// Reads data/config/services.json, then the file of the same name in the save folder on top of
// it. Problems (unreadable text, wrong kinds, wrong forms) are returned, naming file and path;
// whatever is usable is kept.
ServiceSettings LoadServiceSettings(const std::filesystem::path& dataFolder,
                                    const std::filesystem::path& saveFolder,
                                    std::vector<std::string>& problems);

}  // namespace eng
