/*
 * Runs the desktop remote configuration over real HTTP against a local server and checks which
 * values reach the ads manager. UseServer must come before Build, since the start-up picks up the
 * registered configuration and fetches by itself. The request is answered in real time while the
 * game runs on ticks, so FramesUntilFetchEnds mixes frames with short sleeps. Good answers are
 * copied in full; bad ones must leave the local defaults in place and let the advert start-up
 * finish.
 */
#include <cctype>
#include <chrono>
#include <thread>

#include "ServicesFixture.h"
#include "platform/core/Log.h"
#include "platform/desktop/CurlHttpClient.h"
#include "platform/desktop/DesktopRemoteConfig.h"
#include "platform/desktop/LoopbackListener.h"
#include "platform/desktop/LoopbackServer.h"

namespace {

// The two large numbers do not fit in 32 bits: 4294967298 is 2^32 + 2 and 4294967303 is 2^32 + 7.
// They show which fields keep the full value and which are narrowed.
const char* kAllTwelve = R"({
    "AOA_FirstOpen": false, "AOA_SessionStart": false, "AOA_SwitchApps": true,
    "AOA_SwitchApps_Seconds": 30, "isShowAdsInLv1_2": false, "Inter_Alphabet_exit": true,
    "Inter_Ball_exit": true, "Is_One_Shot_Obstacle": true,
    "Base_Ball_Addiction_Unlock_Gap": 4294967298, "Is_Speed_Up_On_Road": true,
    "Speed_up_on_running_level_threshold": 4294967303, "Is_App_Review": true})";

// Adds a local server, with one route for each kind of answer, to the advert scene. The real
// configuration replaces the null one only when a test calls UseServer.
class RemoteSettings : public ServicesScene {
protected:
    void SetUp() override {
        server.server.Get("/all", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(kAllTwelve, "application/json");
        });
        server.server.Get("/some", [](const httplib::Request&, httplib::Response& res) {
            // Holds one known key and one unknown one, so a test sees both a key left out and a
            // key to be ignored.
            res.set_content(R"({"AOA_SwitchApps": true, "Unknown": 5})", "application/json");
        });
        server.server.Get("/invalid", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"AOA_SwitchApps": tru)", "application/json");
        });
        server.server.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
            // Blocks until the test lets the server go, so the client sees a connection that is
            // open but silent.
            server.Stall();
            res.set_content(kAllTwelve, "application/json");
        });
        server.server.Get("/to-http", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("http://example.invalid/all");  // plain http off the machine
        });
        server.server.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
            // Following this redirect would read a local file instead of a web answer; the fetch
            // must fail.
            res.set_redirect("file:///etc/hostname");
        });
        server.server.Get("/huge", [](const httplib::Request&, httplib::Response& res) {
            // 100 MB of JSON-looking text, produced as it is read.
            res.set_content_provider(100u << 20, "application/json",
                                     [](size_t offset, size_t length, httplib::DataSink& sink) {
                                         // At most 64 KiB is made for each call, so the
                                         // 104,857,600 bytes never sit in the server's memory at
                                         // once.
                                         std::string chunk(std::min<size_t>(length, 64 * 1024),
                                                           ' ');
                                         // Only the very first byte is a brace and the rest are
                                         // spaces, so the text starts like an object and never
                                         // closes.
                                         if (offset == 0) chunk[0] = '{';
                                         return sink.write(chunk.data(), chunk.size());
                                     });
        });
        server.Start();
    }
    void UseServer(const std::string& url, uint64_t timeoutMs = 3000) {
        auto config = std::make_shared<eng::DesktopRemoteConfig>(http, url, net);
        config->SetConfigSettings({timeoutMs, 0});
        // Replaces both the fixture's pointer and the registered service, so the two keep naming
        // the same object.
        remote = config;
        engine.Services().Set<eng::IRemoteConfig>(remote);
    }
    // Frames of 1/60 s until the fetch has ended (the worker needs real time to answer).
    bool FramesUntilFetchEnds() {
        // The limit is 2000 rounds, about 33 s of game time and at least 4 s of real time. A fetch
        // that never ends therefore fails the test and does not hang it.
        for (int i = 0; i < 2000; ++i) {
            if (firebase->is_remote_config_done) return true;
            Frames(1);
            // Without this pause the frames would run out long before a real answer could arrive.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    void ExpectLocalDefaults() {
        EXPECT_TRUE(ads->isShowAdsInLv1_2);
        EXPECT_EQ(ads->timeWatchAds, 15.0f);
        EXPECT_FALSE(ads->AOA_SwitchApps);
        EXPECT_EQ(ads->AOA_SwitchApps_Seconds, 0);
        EXPECT_TRUE(ads->AOA_SessionStart);  // set by the advert start-up, untouched by the fetch
    }

    LoopbackServer server;
    std::shared_ptr<eng::CurlHttpClient> http =
        std::make_shared<eng::CurlHttpClient>(eng::CurlHttpClient::Options{true});
    eng::ScopedLogCapture log;
};

TEST_F(RemoteSettings, SuccessfulFetchCopiesAllTwelveValues) {
    UseServer(server.Url("/all"));
    Build();
    ASSERT_TRUE(FramesUntilFetchEnds());
    EXPECT_TRUE(firebase->is_remote_config_success);
    EXPECT_TRUE(log.Contains("fetchTask Firebase Commplete"));
    EXPECT_FALSE(ads->AOA_FirstOpen);
    EXPECT_FALSE(ads->AOA_SessionStart);
    EXPECT_TRUE(ads->AOA_SwitchApps);
    EXPECT_EQ(ads->AOA_SwitchApps_Seconds, 30);
    EXPECT_FALSE(ads->isShowAdsInLv1_2);
    EXPECT_TRUE(ads->Inter_Alphabet_exit);
    EXPECT_TRUE(ads->Inter_Ball_exit);
    EXPECT_TRUE(ads->Is_One_Shot_Obstacle);
    EXPECT_EQ(ads->Base_Ball_Addiction_Unlock_Gap, 4294967298);
    EXPECT_TRUE(ads->Is_Speed_Up_On_Road);
    // The server sent 2^32 + 7; keeping the low 32 bits leaves 7. The unlock gap above is wider
    // and keeps 4294967298 whole.
    EXPECT_EQ(ads->Speed_up_on_running_level_threshold, 7);  // narrowed to 32 bits
    EXPECT_TRUE(ads->Is_App_Review);
}

TEST_F(RemoteSettings, KeyTheServerDoesNotHoldReplacesTheLocalDefault) {
    UseServer(server.Url("/some"));
    Build();
    ASSERT_TRUE(FramesUntilFetchEnds());
    EXPECT_TRUE(firebase->is_remote_config_success);
    EXPECT_TRUE(ads->AOA_SwitchApps);
    EXPECT_FALSE(ads->isShowAdsInLv1_2);  // local default true, server silent: false
    // The advert start-up had set this to true; a successful fetch overwrites it although the
    // server never mentioned the key.
    EXPECT_FALSE(ads->AOA_SessionStart);
}

class RemoteSettingsBadAnswer : public RemoteSettings,
                                public ::testing::WithParamInterface<std::string> {};

TEST_P(RemoteSettingsBadAnswer, TakesTheFailPathWithLocalDefaultsAndNoHang) {
    ResettingListener reset;
    const std::string path = GetParam();
    // A parameter is either a route on the local server or one of two special words. "/missing"
    // has no route, so the server answers it with an error status.
    UseServer(path == "reset"  ? reset.Url("/x")
              : path == "none" ? std::string()
                               : server.Url(path));
    Build();
    ASSERT_TRUE(FramesUntilFetchEnds());
    EXPECT_TRUE(log.Contains("fetchTask Firebase Fail"));
    EXPECT_FALSE(firebase->is_remote_config_success);
    // Checked directly after the fetch ends, so a partly copied answer would show here.
    ExpectLocalDefaults();
    Seconds(2.5);  // the advert start-up goes on regardless
    EXPECT_TRUE(ads->_isAdsSetupDone);
}

INSTANTIATE_TEST_SUITE_P(Answers, RemoteSettingsBadAnswer,
                         ::testing::Values("/invalid", "reset", "/to-http", "/to-file", "/huge",
                                           "/missing", "none"),
                         [](const auto& param) {
                             // Test names may hold only letters and digits here, so the others are
                             // dropped: "/to-http" becomes "tohttp". Two parameters that differ
                             // only in punctuation would clash.
                             std::string n;
                             for (char c : param.param)
                                 if (std::isalnum(static_cast<unsigned char>(c))) n += c;
                             return n;
                         });

TEST_F(RemoteSettings, StalledServerHoldsTheAdvertStartUpExactlyTwoSecondsOfGameTime) {
    // The client's own timeout of 20 s is far beyond the 2.5 s of game time, so the fetch stays
    // pending and only the advert side's wait can end.
    UseServer(server.Url("/stall"), 20000);
    Build();
    Seconds(1.0);
    ASSERT_EQ(aoa->setupAt.size(), 1u);
    EXPECT_FALSE(ads->_isAdsSetupDone);
    Seconds(1.5);
    ASSERT_EQ(aoa->showAt.size(), 1u);  // both app-open flags are true locally
    // The wait is checked once per frame, so it may miss 2 s by up to one frame of 1/60 s; the
    // tiny extra absorbs rounding.
    EXPECT_NEAR(aoa->showAt[0] - aoa->setupAt[0], 2.0, 1.0 / 60 + 1e-6);
    EXPECT_TRUE(ads->_isAdsSetupDone);
    // Still pending, which proves that the adverts went on because of their wait and not because
    // the fetch had failed.
    EXPECT_FALSE(firebase->is_remote_config_done);
    EXPECT_EQ(prefs->GetInt("FirstGame", 0), 1);
    EXPECT_TRUE(adverts->BannerState(settings->bannerAdUnitId).visible);
    server.Stop();  // lets the stalled answer go so the worker can finish
}

}  // namespace
