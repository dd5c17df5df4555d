/*
 * Checks how service settings are loaded, how the desktop services are registered and how
 * reachability is decided. Loading starts from the shipped file and lays the save folder's
 * services.json over it, collecting complaints in a list instead of failing. Installing the
 * services puts each one, along with the settings, into a registry where it is looked up by type.
 * Reachability is probed over real HTTP against a server on the local machine, and a forced
 * offline state overrides it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "LoopbackServer.h"
#include "TempFolder.h"
#include "platform/api/IAdMediation.h"
#include "platform/api/IAppAnalytics.h"
#include "platform/api/IAttribution.h"
#include "platform/api/INetworkReachability.h"
#include "platform/api/IRemoteConfig.h"
#include "platform/core/Services.h"
#include "platform/desktop/CurlHttpClient.h"
#include "platform/desktop/DesktopNetworkReachability.h"
#include "platform/desktop/DesktopServices.h"
#include "platform/desktop/HouseAdMediation.h"

namespace fs = std::filesystem;

namespace {

TEST(ServiceSettingsFile, ShippedFileHasEveryAccountSettingInItsForm) {
    std::vector<std::string> problems;
    const auto s = eng::LoadServiceSettings(SUMBALL_TEST_DATA_DIR, "", problems);
    // The message is evaluated only if the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(problems.empty()) << problems.front();
    EXPECT_EQ(s.sdkKey.size(), 86u);
    for (const auto* unit :
         {&s.interstitialAdUnitId, &s.rewardedAdUnitId, &s.bannerAdUnitId, &s.mrecAdUnitId,
          &s.interstitialAdUnitIdIos, &s.rewardedAdUnitIdIos, &s.bannerAdUnitIdIos})
        EXPECT_EQ(unit->size(), 16u);
    EXPECT_EQ(s.appOpenAdUnitId.size(), 38u);
    EXPECT_EQ(s.collectorUrl, "");  // nothing leaves the machine unless a collector is set
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // test for the prefix.
    EXPECT_EQ(s.privacyPolicyUrl.rfind("https://", 0), 0u);
    EXPECT_FALSE(s.houseAds.creatives.empty());
}

TEST(ServiceSettingsFile, SaveFolderFileOverridesAndBadMembersAreNamed) {
    TempFolder save;
    // The temporary stream closes at the end of this statement, so the file is complete on disk
    // before the settings are loaded.
    std::ofstream(save.path / "services.json") << R"({
        "addresses": {"collector": "https://collector.example/v1", "remoteConfig": 7},
        "mediation": {"adUnits": {"banner": "NOT-HEX"}},
        "houseAds": {"rewardedWatchSeconds": -1, "loadDelaySeconds": 0.05}
    })";
    std::vector<std::string> problems;
    const auto s = eng::LoadServiceSettings(SUMBALL_TEST_DATA_DIR, save.path, problems);
    EXPECT_EQ(s.collectorUrl, "https://collector.example/v1");
    EXPECT_EQ(s.remoteConfigUrl.rfind("https://", 0), 0u);  // wrong kind: shipped value kept
    EXPECT_EQ(s.bannerAdUnitId, "NOT-HEX");                 // wrong form: kept, but reported
    // The negative time is refused and the setting stays at 5 seconds.
    EXPECT_EQ(s.houseAds.rewardedWatchSeconds, 5.0);
    EXPECT_EQ(s.houseAds.loadDelaySeconds, 0.5);  // below a tenth of a second: refused
    // Five members are overridden and only the collector address is accepted without complaint.
    // The count is asserted because the lines below index the list. Their order is not that of the
    // JSON: the banner's form is reported before the address of the wrong kind, and the load delay
    // before the watch time.
    ASSERT_EQ(problems.size(), 4u);
    EXPECT_NE(problems[0].find("$.mediation.adUnits.banner"), std::string::npos) << problems[0];
    EXPECT_NE(problems[1].find("$.addresses.remoteConfig: expected a string"), std::string::npos);
    EXPECT_NE(problems[2].find("$.houseAds.loadDelaySeconds"), std::string::npos) << problems[2];
    EXPECT_NE(problems[3].find("$.houseAds.rewardedWatchSeconds"), std::string::npos);
}

TEST(ServiceSettingsFile, UnreadableOverrideKeepsTheShippedSettings) {
    TempFolder save;
    // A hundred brackets that are opened and never closed. The whole override is dropped with a
    // single problem, and the shipped key survives.
    std::ofstream(save.path / "services.json") << std::string(100, '[');
    std::vector<std::string> problems;
    const auto s = eng::LoadServiceSettings(SUMBALL_TEST_DATA_DIR, save.path, problems);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("exceeds the limit"), std::string::npos) << problems[0];
    EXPECT_EQ(s.sdkKey.size(), 86u);
}

TEST(DesktopServiceSet, RegistersEveryOutsideService) {
    TempFolder save;
    eng::ServiceRegistry registry;
    // The folder is declared first and so outlives both the registry and the returned set.
    auto set = eng::InstallDesktopServices(registry, SUMBALL_TEST_DATA_DIR, save.path);
    EXPECT_NE(registry.Get<eng::IAppAnalytics>(), nullptr);
    EXPECT_NE(registry.Get<eng::IAttribution>(), nullptr);
    EXPECT_NE(registry.Get<eng::IRemoteConfig>(), nullptr);
    EXPECT_NE(registry.Get<eng::IAdMediation>(), nullptr);
    EXPECT_NE(registry.Get<eng::INetworkReachability>(), nullptr);
    // The registry must hand out the same settings that the installer loaded and returned.
    EXPECT_EQ(registry.Get<eng::ServiceSettings>()->sdkKey, set.settings.sdkKey);
}

TEST(DesktopReachability, ForcedOfflineWinsAndAProbeDecidesOtherwise) {
    auto http = std::make_shared<eng::CurlHttpClient>(eng::CurlHttpClient::Options{true});
    eng::DesktopNetworkReachability noProbe(http, "", 1.0, false);
    EXPECT_TRUE(noProbe.IsReachable());
    // The switch acts at once on an existing object, without waiting for a probe.
    noProbe.SetForcedOffline(true);
    EXPECT_FALSE(noProbe.IsReachable());

    LoopbackServer server;
    // The route is added before the server starts, so the first probe already finds it. Status
    // 204, a success without a body, counts as reachable.
    server.server.Get("/probe",
                      [](const httplib::Request&, httplib::Response& res) { res.status = 204; });
    server.Start();
    eng::DesktopNetworkReachability up(http, server.Url("/probe"), 0.05, false);
    // Probes run in the background, so the test waits for one to finish, up to 10 seconds, before
    // trusting the answer.
    ASSERT_TRUE(up.WaitForProbes(1, 10.0));
    EXPECT_TRUE(up.IsReachable());

    // The address is taken while the server is running; after the stop nothing answers there, and
    // the finished probe must report failure.
    const std::string deadUrl = server.Url("/probe");
    server.Stop();
    eng::DesktopNetworkReachability down(http, deadUrl, 0.05, false);
    ASSERT_TRUE(down.WaitForProbes(1, 10.0));
    EXPECT_FALSE(down.IsReachable());
}

TEST(DesktopReachability, OfflineSwitchFromTheEnvironment) {
    setenv("SUMBALL_OFFLINE", "1", 1);
    EXPECT_TRUE(eng::DesktopNetworkReachability::OfflineFromEnvironment());
    // The value counts, not merely the variable's presence: "0" means online, just like an unset
    // variable.
    setenv("SUMBALL_OFFLINE", "0", 1);
    EXPECT_FALSE(eng::DesktopNetworkReachability::OfflineFromEnvironment());
    // Also clears the variable for tests that run later in the same process.
    unsetenv("SUMBALL_OFFLINE");
    EXPECT_FALSE(eng::DesktopNetworkReachability::OfflineFromEnvironment());
}

}  // namespace
