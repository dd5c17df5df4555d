/*
 * Drives HouseAdMediation on a simulated clock and compares the callbacks that arrive. The fixture
 * holds the settings, a network that can be switched off and the clock value; its constructor
 * attaches a logger to the four advert formats and starts the SDK. A test then asks for a load or
 * a show, calls Run() to move time on and poll, and checks the log, since a request made between
 * frames is answered by a later poll.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/desktop/HouseAdMediation.h"
#include "platform/null/NullNetworkReachability.h"

using eng::AdViewerPolicy;
using eng::HouseAdMediation;

namespace {

// House adverts on a hand-driven clock, with every callback written down in order.
class HouseAds : public ::testing::Test {
protected:
    HouseAds() {
        settings.loadDelaySeconds = 0.5;
        settings.interstitialSeconds = 5;
        settings.interstitialClosableAfterSeconds = 3;
        settings.rewardedWatchSeconds = 4;
        settings.countryCode = "VN";
        ads = std::make_unique<HouseAdMediation>(settings, net, [this] { return now; });
        for (auto* f : {&ads->interstitial, &ads->rewarded, &ads->banner, &ads->mrec}) {
            const std::string p = f == &ads->interstitial ? "I."
                                  : f == &ads->rewarded   ? "R."
                                  : f == &ads->banner     ? "B."
                                                          : "M.";
            f->loaded.Subscribe([this, p](auto&, auto&) { Note(p + "loaded"); });
            f->loadFailed.Subscribe(
                [this, p](auto&, const eng::AdError& e) { Note(p + "loadFailed " + e.message); });
            f->displayFailed.Subscribe(
                [this, p](auto&, auto&, auto&) { Note(p + "displayFailed"); });
            f->displayed.Subscribe([this, p](auto&, auto&) { Note(p + "displayed"); });
            f->clicked.Subscribe([this, p](auto&, auto&) { Note(p + "clicked"); });
            f->hidden.Subscribe([this, p](auto&, auto&) { Note(p + "hidden"); });
            f->rewardReceived.Subscribe([this, p](auto&, auto&, auto&) { Note(p + "reward"); });
            f->revenuePaid.Subscribe([this, p](auto&, auto&) { Note(p + "revenue"); });
        }
        ads->initialized.Subscribe(
            [this](const eng::MediationConfiguration& c) { Note("initialized " + c.countryCode); });
        ads->InitializeSdk();
        // Leaves the clock at 1.0 with start-up finished, so a load asked for first thing in a
        // test is due at 1.5. Clearing the log keeps the initialized entry out of the expected
        // lists.
        Run(1.0);
        log.clear();
    }

    // to_string() writes six decimals, so four characters give 1.50 or 10.5; with the space the
    // prefix is five characters, which Events() cuts off.
    void Note(std::string s) { log.push_back(std::to_string(now).substr(0, 4) + " " + s); }
    // Advances the clock in 0.1 s frames, polling each one.
    void Run(double seconds) {
        // Adding 0.5 rounds to the nearest frame, so 5.1 * 10 gives 51 frames even if the product
        // lands just under 51.
        for (int i = 0, n = static_cast<int>(seconds * 10 + 0.5); i < n; ++i) {
            // Dividing a whole tick count avoids the error that repeated 0.1 additions would
            // gather: tick 15 is exactly 1.5.
            now = ++ticks / 10.0;
            ads->Poll();
        }
    }
    std::vector<std::string> Events() const {
        std::vector<std::string> out;
        for (const auto& l : log) out.push_back(l.substr(5));
        return out;
    }

    eng::HouseAdSettings settings;
    std::shared_ptr<eng::NullNetworkReachability> net =
        std::make_shared<eng::NullNetworkReachability>(true);
    std::unique_ptr<HouseAdMediation> ads;
    double now = 0;
    int ticks = 0;
    std::vector<std::string> log;
};

TEST_F(HouseAds, RewardedAdvertUnderEachViewerPolicy) {
    using V = std::vector<std::string>;
    struct Case {
        AdViewerPolicy policy;
        V events;
    } cases[] = {
        {AdViewerPolicy::WatchToEnd,
         V{"R.loaded", "R.displayed", "R.revenue", "R.reward", "R.hidden"}},
        {AdViewerPolicy::CloseEarly, V{"R.loaded", "R.displayed", "R.revenue", "R.hidden"}},
        {AdViewerPolicy::FailToDisplay, V{"R.loaded", "R.displayFailed"}},
        {AdViewerPolicy::NoFill, V{"R.loadFailed No fill", "R.displayFailed"}},
    };
    // The cases share one mediation, so each must leave the screen free for the next; the ten
    // seconds after the show outlast the 4 s watch time.
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.policy));
        log.clear();
        ads->SetViewerPolicy(c.policy);
        ads->LoadRewardedAd("r1");
        Run(1.0);
        // Also called after NoFill, where nothing was loaded, and that must come back as
        // displayFailed.
        ads->ShowRewardedAd("r1");
        Run(10.0);
        EXPECT_EQ(Events(), c.events);
        EXPECT_FALSE(ads->CurrentFullScreen().showing);
        EXPECT_FALSE(ads->IsRewardedAdReady("r1"));  // a shown advert is used up
    }
}

TEST_F(HouseAds, CallbacksComeOnlyFromPollAndOnTime) {
    ads->SetViewerPolicy(AdViewerPolicy::WatchToEnd);
    ads->LoadInterstitial("i1");
    EXPECT_TRUE(log.empty());
    // The load was asked for at 1.0 with a 0.5 s delay, so at 1.4 it must not be ready and at 1.5
    // it must.
    Run(0.4);
    EXPECT_FALSE(ads->IsInterstitialReady("i1"));
    Run(0.1);
    EXPECT_TRUE(ads->IsInterstitialReady("i1"));
    ads->ShowInterstitial("i1");
    EXPECT_EQ(log.size(), 1u);  // still only "loaded"
    // Shown at 1.5, the advert reports displayed on the next poll at 1.6, but its 5 s count from
    // the show itself, so hidden comes at 6.5.
    Run(5.1);
    EXPECT_EQ(log, (std::vector<std::string>{"1.50 I.loaded", "1.60 I.displayed", "1.60 I.revenue",
                                             "6.50 I.hidden"}));
}

// The adverts' and the app-open adverts' managers both poll the service each frame.
TEST_F(HouseAds, SecondPollInTheSameFrameDeliversNothingMore) {
    ads->SetViewerPolicy(AdViewerPolicy::WatchToEnd);
    ads->LoadInterstitial("i1");
    Run(0.5);
    ads->ShowInterstitial("i1");
    // Polls with the clock still at 1.5; the pending display has to wait for a frame with a later
    // time.
    ads->Poll();
    EXPECT_EQ(Events(), (std::vector<std::string>{"I.loaded"}));
    Run(0.1);
    EXPECT_EQ(Events(), (std::vector<std::string>{"I.loaded", "I.displayed", "I.revenue"}));
}

TEST_F(HouseAds, InteractiveInterstitialClosesOnlyAfterItsMinimumTime) {
    ads->LoadInterstitial("i1");
    Run(1.0);
    ads->ShowInterstitial("i1");
    Run(1.0);
    EXPECT_TRUE(ads->CurrentFullScreen().showing);
    // Shown at 2.0, the advert is 1 s old here, short of its 3 s minimum, so Close() returns false
    // and leaves it open.
    EXPECT_FALSE(ads->Close());
    ads->Click();
    // Brings the clock to 5.0, exactly 3 s after the show, so the minimum counts as reached at the
    // limit itself.
    Run(2.0);
    EXPECT_TRUE(ads->CurrentFullScreen().closable);
    EXPECT_TRUE(ads->Close());
    Run(0.1);
    EXPECT_EQ(Events(), (std::vector<std::string>{"I.loaded", "I.displayed", "I.revenue",
                                                  "I.clicked", "I.hidden"}));
}

TEST_F(HouseAds, InteractiveRewardedAdvertGrantsOnlyAfterItsWatchTime) {
    ads->LoadRewardedAd("r1");
    Run(1.0);
    ads->ShowRewardedAd("r1");
    // This is past the 4 s watch time, so the reward is granted while the advert is still open and
    // is logged before hidden.
    Run(4.5);
    EXPECT_TRUE(ads->CurrentFullScreen().rewardGranted);
    EXPECT_TRUE(ads->Close());
    Run(0.1);
    EXPECT_EQ(Events(), (std::vector<std::string>{"R.loaded", "R.displayed", "R.revenue",
                                                  "R.reward", "R.hidden"}));
}

TEST_F(HouseAds, NothingLoadsOffline) {
    net->SetReachable(false);
    ads->LoadInterstitial("i1");
    // No load is requested for the banner: creating it starts one, which fails here like the
    // interstitial's.
    ads->CreateBanner("b1", eng::AdViewPosition::BottomCenter);
    Run(1.0);
    EXPECT_EQ(Events(), (std::vector<std::string>{"I.loadFailed No network connection",
                                                  "B.loadFailed No network connection"}));
    net->SetReachable(true);
    Run(10.0);  // the banner tries again by itself
    EXPECT_TRUE(ads->BannerState("b1").loaded);
}

TEST_F(HouseAds, LoadHistoryKeepsOnlyTheNewestLoads) {
    net->SetReachable(false);
    for (size_t i = 0; i < 3 * HouseAdMediation::kMaxLoadHistory; ++i) {
        ads->LoadMRec("m" + std::to_string(i));
        Run(0.1);
    }
    const auto& history = ads->LoadHistory();
    ASSERT_EQ(history.size(), HouseAdMediation::kMaxLoadHistory);
    // With a limit of 4, twelve loads m0 to m11 would leave m8 to m11: 3 * 4 - 1 at the back and 2
    // * 4 at the front.
    EXPECT_EQ(history.back().adUnit,
              "m" + std::to_string(3 * HouseAdMediation::kMaxLoadHistory - 1));
    EXPECT_EQ(history.front().adUnit, "m" + std::to_string(2 * HouseAdMediation::kMaxLoadHistory));
}

TEST_F(HouseAds, BannerAndMediumRectanglePayOncePerShowAndMove) {
    ads->CreateBanner("b1", eng::AdViewPosition::BottomCenter);
    ads->SetBannerExtraParameter("b1", "adaptive_banner", "true");
    ads->ShowBanner("b1");  // before it loaded: pays when it arrives
    Run(1.0);
    ads->ShowBanner("b1");  // already visible: no second impression
    Run(0.1);
    ads->CreateMRec("m1", eng::AdViewPosition::Centered);
    ads->LoadMRec("m1");
    Run(1.0);
    // The move and the show together add a single M.revenue to the log.
    ads->UpdateMRecPosition("m1", eng::AdViewPosition::BottomCenter);
    ads->ShowMRec("m1");
    Run(0.1);
    EXPECT_EQ(Events(),
              (std::vector<std::string>{"B.loaded", "B.revenue", "M.loaded", "M.revenue"}));
    EXPECT_EQ(ads->MRecState("m1").position, eng::AdViewPosition::BottomCenter);
    EXPECT_TRUE(ads->MRecState("m1").visible);
    EXPECT_EQ(ads->BannerState("b1").extras.at("adaptive_banner"), "true");
    ads->HideBanner("b1");
    EXPECT_FALSE(ads->BannerState("b1").visible);
    EXPECT_EQ(ads->GetConfiguration().countryCode, "VN");
}

}  // namespace
