/*
 * Checks how remote config values are read and how a desktop fetch succeeds, fails or is answered
 * from cache. The first test feeds parsed JSON straight into the value reader. The others send
 * real HTTP requests to a loopback server started by the fixture. An answer travels from a server
 * route through the shared client into a config object, and its values become readable only once
 * Activate has run. The fixture's Fetch helper turns the callback into a plain return value, so
 * each test reads as a sequence of steps.
 */
#include <gtest/gtest.h>

#include <future>
#include <string>

#include "LoopbackServer.h"
#include "platform/api/RemoteConfigValues.h"
#include "platform/desktop/CurlHttpClient.h"
#include "platform/desktop/DesktopRemoteConfig.h"
#include "platform/null/NullNetworkReachability.h"

using eng::RemoteConfigValues;
using eng::RemoteFetchStatus;

namespace {

TEST(RemoteConfigValues, ReadsFlagsAndNumbersFromTheirJsonForms) {
    const RemoteConfigValues values(nlohmann::json::parse(R"({
        "t": true, "f": false, "one": 1, "zero": 0, "big": 9007199254740993, "neg": -42,
        "real": 2.9, "hugeReal": 1e300, "textTrue": "true", "textOne": "1", "textNo": "no",
        "textNum": "30", "textJunk": "30s", "obj": {"a": 1}, "arr": [1]
    })"));
    // The two readings of one key are independent: "30" gives the number 30 but the flag false,
    // while 1e300 is a true flag whose number falls back to 0 because it does not fit in int64_t.
    // The big value is 2^53 + 1, which a double cannot hold, so a reader that went through double
    // would return 9007199254740992 and fail.
    struct Case {
        const char* key;
        bool flag;
        int64_t number;
    } cases[] = {
        {"t", true, 1},
        {"f", false, 0},
        {"one", true, 1},
        {"zero", false, 0},
        {"big", true, 9007199254740993},
        {"neg", true, -42},
        {"real", true, 2},
        {"hugeReal", true, 0},
        {"textTrue", true, 0},
        {"textOne", true, 1},
        {"textNo", false, 0},
        {"textNum", false, 30},
        {"textJunk", false, 0},
        {"obj", false, 0},
        {"arr", false, 0},
        {"absent", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(values.GetBool(c.key), c.flag);
        EXPECT_EQ(values.GetInt64(c.key), c.number);
    }
    // The key is in the JSON, yet an object value counts as not contained.
    EXPECT_FALSE(values.Contains("obj"));
}

class DesktopRemoteConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        server.server.Get("/good", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"AOA_SessionStart": false, "AOA_SwitchApps_Seconds": 30})",
                            "application/json");
        });
        // The brackets balance, so this is well-formed JSON and its failure cannot come from a
        // syntax error.
        server.server.Get("/deep", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(5000, '[') + std::string(5000, ']'), "application/json");
        });
        server.server.Get("/array", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("[1,2]", "application/json");
        });
        server.server.Get("/count", [this](const httplib::Request&, httplib::Response& res) {
            ++hits;
            res.set_content("{}", "application/json");
        });
        server.Start();
    }

    // Atomic because the route handler runs on a server thread while the test reads the count.
    // Declared before the server, so it is destroyed after it.
    std::atomic<int> hits{0};

    // Blocks until the config calls back, with no timeout. The callback must run exactly once:
    // without a call the test hangs, and a second set_value throws.
    std::pair<RemoteFetchStatus, std::string> Fetch(eng::DesktopRemoteConfig& config,
                                                    uint64_t cacheSeconds = 0) {
        std::promise<std::pair<RemoteFetchStatus, std::string>> answer;
        config.Fetch(cacheSeconds, [&](RemoteFetchStatus s, std::string why) {
            answer.set_value({s, why});
        });
        return answer.get_future().get();
    }

    LoopbackServer server;
    std::shared_ptr<eng::CurlHttpClient> http =
        std::make_shared<eng::CurlHttpClient>(eng::CurlHttpClient::Options{true});
};

TEST_F(DesktopRemoteConfigTest, FetchedValuesReadOnlyAfterActivation) {
    eng::DesktopRemoteConfig config(http, server.Url("/good"));
    EXPECT_EQ(Fetch(config).first, RemoteFetchStatus::Success);
    EXPECT_EQ(config.GetInt64("AOA_SwitchApps_Seconds"), 0);
    bool changed = false;
    // The flag is read right after this call, so the callback has to run before Activate returns.
    config.Activate([&](bool c) { changed = c; });
    EXPECT_TRUE(changed);
    EXPECT_EQ(config.GetInt64("AOA_SwitchApps_Seconds"), 30);
    EXPECT_FALSE(config.GetBool("AOA_SessionStart"));
}

TEST_F(DesktopRemoteConfigTest, BadAnswersFailAndKeepTheActiveValues) {
    // Proves that the route answers, so the offline case below, which uses the same address, can
    // only fail because of its reachability object.
    eng::DesktopRemoteConfig good(http, server.Url("/good"));
    ASSERT_EQ(Fetch(good).first, RemoteFetchStatus::Success);

    auto offline = std::make_shared<eng::NullNetworkReachability>(false);
    struct Case {
        const char* name;
        std::string url;
        std::shared_ptr<eng::INetworkReachability> reach;
    } cases[] = {
        {"no address", "", nullptr},
        {"offline", server.Url("/good"), offline},
        {"not found", server.Url("/missing"), nullptr},
        {"too deep", server.Url("/deep"), nullptr},
        {"not an object", server.Url("/array"), nullptr},
        {"plain http elsewhere", "http://example.invalid/x", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        eng::DesktopRemoteConfig config(http, c.url, c.reach);
        auto [status, why] = Fetch(config);
        EXPECT_EQ(status, RemoteFetchStatus::Failure);
        EXPECT_FALSE(why.empty());
        config.Activate(nullptr);
        EXPECT_EQ(config.GetInt64("AOA_SwitchApps_Seconds"), 0);
    }
}

TEST_F(DesktopRemoteConfigTest, CacheLifetimeZeroAlwaysAsksTheServer) {
    eng::DesktopRemoteConfig config(http, server.Url("/count"));
    Fetch(config, 0);
    Fetch(config, 0);
    Fetch(config, 3600);  // a fresh answer is recent enough
    // Two zero-lifetime fetches reach the server and the third does not. A count of 3 would mean
    // the cache was ignored, and 1 that a zero lifetime reused an answer.
    EXPECT_EQ(hits.load(), 2);
}

}  // namespace
