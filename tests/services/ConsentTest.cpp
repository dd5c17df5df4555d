/*
 * Drives the consent screen through a real HTTP exchange and checks which panel it shows, what it
 * stores and what analytics may send afterwards. A test usually calls Serve to put a local
 * geolocation answer in place, then Start to build the screen over the services the fixture has
 * registered, then RunUntilDecided to step frames until a panel or completion appears. The server
 * handles requests away from the test's thread, so what its handlers record is kept under a mutex
 * or in an atomic. The last test leaves the screen out and checks Country::Parse alone.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/api/ServiceSettings.h"
#include "platform/core/AsyncHttp.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/desktop/CurlHttpClient.h"
#include "platform/desktop/DesktopAppAnalytics.h"
#include "platform/desktop/LoopbackListener.h"
#include "platform/desktop/LoopbackServer.h"
#include "platform/desktop/TempFolder.h"
#include "platform/null/MemoryPreferenceStore.h"
#include "platform/null/RecordingSystemBrowser.h"
#include "platform/ui/Toggle.h"
#include "screens/ConsentScreen.h"
#include "services/CDPR_CCPA.h"
#include "services/Country.h"

namespace {

using namespace std::chrono_literals;

// The screen decides by regionName. The numeric lat and lon also let the parser test check that
// numbers are read as text.
const char* kCalifornia = R"({"status":"success","country":"United States","countryCode":"US",
    "region":"CA","regionName":"California","city":"Fresno","zip":"93650","lat":36.8,
    "lon":-119.8,"timezone":"America/Los_Angeles","isp":"Example","org":"Example"})";

// A consent screen with a loopback geolocation service and the real HTTP client, stepped at
// the pace of real time so that the 3-second limit and the answers' delays meet as they would.
class ConsentFixture : public ::testing::Test {
protected:
    // Everything is registered before a test calls Start, so the screen finds its services from
    // its first step. The settings object stays shared, which lets a test change an address after
    // this point.
    ConsentFixture() {
        engine.Services().Set<eng::IPreferenceStore>(prefs);
        engine.Services().Set<eng::IHttpClient>(
            std::make_shared<eng::CurlHttpClient>(eng::CurlHttpClient::Options{true}));
        engine.Services().Set<eng::ServiceSettings>(settings);
        engine.Services().Set<eng::ISystemBrowser>(browser);
        settings->privacyPolicyUrl = "https://sumball.invalid/privacy";
    }
    // Runs before the members are destroyed, so callbacks still queued for the main thread are
    // dropped while the engine exists and are not left for the next test.
    ~ConsentFixture() override { eng::MainThreadQueue::Clear(); }

    // The geolocation service answers `body` with `status`; a held answer waits until the test
    // calls server.Release(), so "late" means late in game time however loaded the machine is.
    void Serve(std::string body, int status = 200, bool hold = false) {
        // The handler outlives this call, so it holds its own copies of the answer, the status and
        // the hold flag.
        server.server.Post("/geo", [this, body, status, hold](const httplib::Request& req,
                                                              httplib::Response& res) {
            {
                // The request is recorded before any stall, so a held request already counts in
                // Requests(). The lock ends with this block; otherwise Requests() would block for
                // as long as the answer is held.
                std::lock_guard<std::mutex> lock(mutex);
                requests.push_back(req.method + " " + req.body);
            }
            if (hold) server.Stall();
            res.status = status;
            res.set_content(body, "application/json");
        });
        // The route is in place before the server starts, and the address is read only once it
        // runs.
        server.Start();
        settings->geolocationUrl = server.Url("/geo");
    }
    // Without an earlier Serve the geolocation address stays as the settings object had it, which
    // is enough for tests that only press buttons.
    CDPR_CCPA* Start() {
        consent = ConsentScreen::Create();
        consent->Setup();
        return consent;
    }
    void Frame() {
        // The sleep lasts at least 10 ms while the game advances exactly 0.01 s, so game time does
        // not run ahead of real time. A loaded machine makes a test slower but does not take time
        // from the service's 3 seconds.
        std::this_thread::sleep_for(10ms);
        engine.Tick(0.01f);
    }
    // Steps until a panel shows or the screen is done (true), or `limit` of game time passes.
    bool RunUntilDecided(double limit = 4.0) {
        // The limit counts from the current game time, so the call also works on a second start.
        // The default of 4 s leaves a second beyond the screen's own 3-second limit.
        const double until = engine.GetTime().time + limit;
        while (engine.GetTime().time < until) {
            Frame();
            if (Shown("GDPR") || Shown("CCPA") || consent->isComplete) return true;
        }
        return false;
    }
    bool Shown(const char* panel) {
        // Any name other than "GDPR" selects the CCPA panel, so a misspelt name is not reported.
        eng::GameObject* p =
            std::string(panel) == "GDPR" ? consent->GDPR.Get() : consent->CCPA.Get();
        // A missing panel counts as not shown, and so does one whose parent is inactive.
        return p && p->IsActiveInHierarchy();
    }
    bool LogMentions(const std::string& part) {
        // Matches part of a line, for messages whose full wording is not fixed here, such as an
        // HTTP status inside a longer text.
        for (const auto& line : log.sink().Lines())
            if (line.text.find(part) != std::string::npos) return true;
        return false;
    }
    size_t Requests() {
        std::lock_guard<std::mutex> lock(mutex);
        return requests.size();
    }

    eng::ScopedLogCapture log;
    std::shared_ptr<eng::MemoryPreferenceStore> prefs =
        std::make_shared<eng::MemoryPreferenceStore>();
    std::shared_ptr<eng::ServiceSettings> settings = std::make_shared<eng::ServiceSettings>();
    std::shared_ptr<eng::RecordingSystemBrowser> browser =
        std::make_shared<eng::RecordingSystemBrowser>();
    LoopbackServer server;  // outlives the engine, whose teardown waits for the last request
    eng::Engine engine;
    // Points at a component in the engine's scene. After the screen is destroyed it must be set
    // again, through Start or Create, before it is used.
    CDPR_CCPA* consent = nullptr;
    std::mutex mutex;
    std::vector<std::string> requests;
};

TEST_F(ConsentFixture, CaliforniaWithinTheLimitShowsTheCcpaPanel) {
    Serve(kCalifornia);
    Start();
    // The game under it takes no touches while the service is asked.
    EXPECT_TRUE(consent->transform()->GetChild(0)->gameObject()->IsActiveInHierarchy());
    ASSERT_TRUE(RunUntilDecided());
    // Being under 3 s shows that the answer decided the panel and not the time limit.
    EXPECT_LT(engine.GetTime().time, 3.0);
    EXPECT_TRUE(Shown("CCPA"));
    EXPECT_FALSE(Shown("GDPR"));
    EXPECT_TRUE(consent->isCalifornia);
    EXPECT_FALSE(consent->isComplete);
    // The default of -1 separates a key that was never written from a stored 0.
    EXPECT_EQ(eng::PlayerPrefs::GetInt(CDPR_CCPA::KEY_IS_CALIFORNIA, -1), 1);
    EXPECT_EQ(consent->ToggleAge(), consent->toggleAgeCCPA.Get());
    EXPECT_FALSE(eng::PlayerPrefs::HasKey(CDPR_CCPA::KEY_CONSENT));
    EXPECT_FALSE(log.Contains(CDPR_CCPA::DETECT_TIMEOUT_LOG));
    // One POST with an empty form.
    ASSERT_EQ(Requests(), 1u);
    // The text is the method, a space and the body, so the trailing space with nothing after it
    // means an empty body.
    EXPECT_EQ(requests[0], "POST ");
}

TEST_F(ConsentFixture, ASlowAnswerGivesTheGdprPanelAtTheLimitAndOnlyRefreshesTheFlagLater) {
    Serve(kCalifornia, 200, true);
    Start();
    ASSERT_TRUE(RunUntilDecided());
    // The tolerance of 0.05 s is five frames of 0.01 s.
    EXPECT_NEAR(engine.GetTime().time, 3.0, 0.05);
    EXPECT_TRUE(Shown("GDPR"));
    EXPECT_TRUE(log.Contains(CDPR_CCPA::DETECT_TIMEOUT_LOG));
    EXPECT_EQ(log.sink().CountLevel(eng::LogLevel::Warning), 1);
    // The timeout itself stores 0, the outside-California value, without waiting for the answer.
    EXPECT_EQ(eng::PlayerPrefs::GetInt(CDPR_CCPA::KEY_IS_CALIFORNIA, -1), 0);
    EXPECT_EQ(consent->ToggleAge(), consent->toggleAgeGDPR.Get());
    server.Release();
    // Gives the released answer up to 400 frames, 4 s of game time, and stops as soon as the flag
    // changes.
    for (int i = 0; i < 400 && !consent->isCalifornia; ++i) Frame();
    EXPECT_TRUE(consent->isCalifornia);
    EXPECT_TRUE(Shown("GDPR"));
    // The late answer changes the flag in memory only; the panel on show and the stored value keep
    // the decision made at the limit.
    EXPECT_EQ(eng::PlayerPrefs::GetInt(CDPR_CCPA::KEY_IS_CALIFORNIA, -1), 0);
}

TEST_F(ConsentFixture, RegionMatchIsCaseSensitive) {
    // Differs from the matching name only in its first letter, so a comparison that ignored case
    // would show the CCPA panel here.
    Serve(R"({"status":"success","regionName":"california"})");
    Start();
    ASSERT_TRUE(RunUntilDecided());
    EXPECT_TRUE(Shown("GDPR"));
    EXPECT_FALSE(consent->isCalifornia);
    EXPECT_EQ(eng::PlayerPrefs::GetInt(CDPR_CCPA::KEY_IS_CALIFORNIA, -1), 0);
}

TEST_F(ConsentFixture, FailuresCountAsOutsideCaliforniaAtOnce) {
    // A California answer behind a failure status is still a failure.
    Serve(kCalifornia, 500);
    Start();
    ASSERT_TRUE(RunUntilDecided());
    EXPECT_LT(engine.GetTime().time, 3.0);
    EXPECT_TRUE(Shown("GDPR"));
    // A failed request still finishes the detection, which is why the panel comes before the
    // limit. An unreadable answer, tested further down, leaves this flag false.
    EXPECT_TRUE(consent->_isDetectCountryDone);
    EXPECT_TRUE(LogMentions("500"));
    EXPECT_FALSE(log.Contains(CDPR_CCPA::DETECT_TIMEOUT_LOG));
}

TEST_F(ConsentFixture, RefusedAndResetConnectionsAreLoggedAndCountAsOutsideCalifornia) {
    for (const bool reset : {false, true}) {
        SCOPED_TRACE(reset ? "reset" : "refused");
        // Declared outside the branch so that the listener lives through the whole pass; inside
        // it, the port would close before the request was made.
        std::unique_ptr<ResettingListener> listener;
        if (reset) {
            listener = std::make_unique<ResettingListener>();
            settings->geolocationUrl = listener->Url("/geo");
        } else {
            // A port that was just free: nothing listens there.
            LoopbackServer gone;
            // The server is started only to obtain an address and stops existing at the end of
            // this branch, before the screen asks.
            gone.Start();
            settings->geolocationUrl = gone.Url("/geo");
        }
        consent = ConsentScreen::Create();
        consent->isCalifornia = true;  // an earlier detection's value does not survive a failure
        consent->Setup();
        ASSERT_TRUE(RunUntilDecided());
        EXPECT_TRUE(Shown("GDPR"));
        EXPECT_FALSE(consent->isCalifornia);
        EXPECT_TRUE(consent->_isDetectCountryDone);
        EXPECT_FALSE(log.Contains(CDPR_CCPA::DETECT_TIMEOUT_LOG));
        EXPECT_GE(log.sink().CountLevel(eng::LogLevel::Debug), 1);
        // The old screen is removed and a frame stepped before the next pass creates its own.
        engine.Destroy(consent->gameObject());
        Frame();
    }
}

TEST_F(ConsentFixture, AnUnreadableAnswerWaitsForTheLimit) {
    // The closing brace is missing, though the text names California and comes with status 200. It
    // must be neither taken as a match nor treated as a failed request.
    Serve("{\"regionName\": \"California\"");  // cut short
    Start();
    ASSERT_TRUE(RunUntilDecided());
    EXPECT_NEAR(engine.GetTime().time, 3.0, 0.05);
    // Detection never finishes on this path, so only the time limit brings up the panel.
    EXPECT_FALSE(consent->_isDetectCountryDone);
    EXPECT_TRUE(Shown("GDPR"));
    EXPECT_TRUE(log.Contains(CDPR_CCPA::DETECT_TIMEOUT_LOG));
}

TEST_F(ConsentFixture, AnswersAreStoredAndALaterStartSkipsThePanelButStillAsks) {
    Serve(kCalifornia);
    Start();
    ASSERT_TRUE(RunUntilDecided());
    // Answering does three things at once: it completes the screen, stores the consent and hides
    // the layer that blocks touches.
    consent->Btn_Agree();
    EXPECT_TRUE(consent->isComplete);
    EXPECT_TRUE(consent->isAgree);
    EXPECT_EQ(eng::PlayerPrefs::GetInt(CDPR_CCPA::KEY_CONSENT, -1), 1);
    EXPECT_FALSE(consent->transform()->GetChild(0)->gameObject()->IsActiveInHierarchy());

    // The next start: a new screen over the same preference store.
    engine.Destroy(consent->gameObject());
    Frame();
    Start();
    // With an answer stored, the blocking layer is down directly after Setup, before a single
    // frame has run.
    EXPECT_FALSE(consent->transform()->GetChild(0)->gameObject()->IsActiveInHierarchy());
    // No panel appears this time, so the loop ends through isComplete.
    ASSERT_TRUE(RunUntilDecided());
    EXPECT_TRUE(consent->isComplete);
    EXPECT_TRUE(consent->isAgree);
    EXPECT_FALSE(Shown("GDPR"));
    EXPECT_FALSE(Shown("CCPA"));
    // One request from each start: the stored consent skips the panel but not the region lookup.
    EXPECT_EQ(Requests(), 2u);

    // Shown again from the settings: the old answer stands until the new one.
    consent->ShowAgain();
    // The CCPA panel returns because the second start's lookup found California again.
    EXPECT_TRUE(Shown("CCPA"));
    EXPECT_FALSE(consent->isComplete);
    EXPECT_EQ(eng::PlayerPrefs::GetInt(CDPR_CCPA::KEY_CONSENT, -1), 1);
    consent->BtnNoThanks();
    EXPECT_FALSE(consent->isAgree);
    EXPECT_EQ(eng::PlayerPrefs::GetInt(CDPR_CCPA::KEY_CONSENT, -1), 0);
}

TEST_F(ConsentFixture, PolicyLinkOpensOnlyTheHttpsAddressOfTheSettings) {
    // No Serve here: the link button does not depend on the region lookup.
    Start();
    consent->Btn_Ruler2();
    EXPECT_EQ(browser->opened, std::vector<std::string>{"https://sumball.invalid/privacy"});
    settings->privacyPolicyUrl = "http://sumball.invalid/privacy";
    consent->Btn_Ruler2();
    // The count stays at the one address opened before, so the plain http address never reached
    // the browser.
    EXPECT_EQ(browser->opened.size(), 1u);
    EXPECT_TRUE(LogMentions("Privacy policy not opened"));
}

// A collector that counts the records it gets.
struct Collector {
    Collector() {
        server.server.Post("/collect", [this](const httplib::Request& req, httplib::Response&) {
            const auto body = nlohmann::json::parse(req.body);
            // Adds the length of the records array, so two records count as 2 whether they come in
            // one batch or in two. The counter is atomic because the test reads it while the
            // handler may be adding.
            records += static_cast<int>(body["records"].size());
        });
        server.Start();
    }
    LoopbackServer server;
    std::atomic<int> records{0};
};

TEST_F(ConsentFixture, DecliningKeepsRecordsLocalAndAgreeingSendsThem) {
    Serve(R"({"regionName":"Hanoi"})");
    TempFolder folder;
    Collector collector;
    eng::JsonLinesUploader::Options held;
    // Sending starts out forbidden, so the event logged before the player decides has to be kept.
    held.sendAllowed = false;
    // A short check interval makes the 300 ms wait below span about six checks, enough for a
    // wrongly released record to show up.
    held.idleCheckSeconds = 0.05;
    auto analytics = std::make_shared<eng::DesktopAppAnalytics>(
        folder.path, std::make_shared<eng::CurlHttpClient>(eng::CurlHttpClient::Options{true}),
        collector.server.Url("/collect"), held);
    engine.Services().Set<eng::IAppAnalytics>(analytics);
    analytics->LogEvent("level_start", {});

    Start();
    ASSERT_TRUE(RunUntilDecided());
    consent->BtnNoThanks();
    analytics->LogEvent("level_end", {});
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(collector.records.load(), 0);
    EXPECT_EQ(analytics->Uploader()->Batches(), 0);

    consent->ShowAgain();
    consent->Btn_Agree();
    // Waits up to 3 s of real time without stepping the engine, so the upload must go on by itself
    // once consent is given.
    for (int i = 0; i < 300 && collector.records.load() < 2; ++i) std::this_thread::sleep_for(10ms);
    // Both events arrive, the one logged before the first decision and the one logged after
    // declining: declining holds records back, it does not delete them.
    EXPECT_EQ(collector.records.load(), 2);
}

TEST(CountryAnswer, ReadsTextFieldsAndRefusesWhatIsNotARecord) {
    const auto full = Country::Parse(kCalifornia);
    ASSERT_TRUE(full);
    EXPECT_EQ(full->regionName, "California");
    EXPECT_EQ(full->lat, "36.8");  // coordinates come as numbers; read as their text
    // Writing the record out and reading it back must give an equal one, even though lat is now
    // text and no longer a number.
    EXPECT_EQ(Country::Parse(full->ToJson().dump()), full);
    // A null field reads as empty text and an unknown field is ignored, even when it holds an
    // array.
    EXPECT_EQ(Country::Parse(R"({"regionName":null,"extra":[1]})")->regionName, "");

    struct Case {
        const char* text;
        const char* why;
    };
    // An object or array where text is expected refuses the whole answer; it does not just leave
    // that field empty.
    const Case bad[] = {
        {"", "empty"},
        {"[\"California\"]", "not a JSON object"},
        {R"({"regionName":{"name":"California"}})", "regionName"},
        {R"({"city":["x"]})", "city"},
        {"{\"regionName\":\"California\"", "cut short"},
    };
    for (const Case& c : bad) {
        SCOPED_TRACE(c.text);
        std::string why;
        EXPECT_FALSE(Country::Parse(c.text, &why));
        // Each refusal must also give a reason through the second argument, which callers may
        // leave out.
        EXPECT_FALSE(why.empty());
    }
    // One byte over the size limit is refused.
    EXPECT_FALSE(Country::Parse(std::string(Country::MAX_BYTES + 1, ' ')));
    // A hundred nested arrays are well-formed JSON but not a record, so they must be refused as
    // well.
    EXPECT_FALSE(Country::Parse(std::string(100, '[') + std::string(100, ']')));
}

}  // namespace
