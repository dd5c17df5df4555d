/*
 * Shows house adverts on a simulated clock and checks what the overlay draws and which presses it
 * keeps from the game. Run moves the clock and polls the mediation, which changes the advert
 * state; Build then lays the overlay out for that state. The tests read the button and advert
 * rectangles after a Build, so a state change needs a new Build before they are used. A pointer
 * call that returns true was taken by the overlay, and false leaves it to the game.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/desktop/AdOverlay.h"
#include "platform/desktop/HouseAdMediation.h"
#include "platform/null/NullNetworkReachability.h"

using namespace eng;

namespace {

constexpr int kW = 540, kH = 960;

// The overlay over house adverts on a hand-driven clock (no window: it only builds draw lists
// and routes pointer events).
class AdOverlayTest : public ::testing::Test {
protected:
    AdOverlayTest() {
        HouseAdSettings settings;
        settings.loadDelaySeconds = 0.5;
        settings.interstitialSeconds = 5;
        settings.interstitialClosableAfterSeconds = 3;
        settings.rewardedWatchSeconds = 4;
        settings.creatives = {"letter:S"};
        ads = std::make_shared<HouseAdMediation>(
            settings, std::make_shared<NullNetworkReachability>(), [this] { return now; });
        ads->interstitial.hidden.Subscribe([this](auto&, auto&) { ++hidden; });
        ads->interstitial.clicked.Subscribe([this](auto&, auto&) { ++clicks; });
        ads->InitializeSdk();
        Run(1.0);
        // The banner test has to create its adverts under these same two names.
        overlay = std::make_unique<AdOverlay>(ads, "banner-unit", "mrec-unit", nullptr);
    }
    void Run(double seconds) {
        // Steps of 0.1 s, with 0.5 added so the cast rounds to the nearest: 3.2 s gives 32 steps,
        // and anything under 0.05 s gives none.
        for (int i = 0, n = static_cast<int>(seconds * 10 + 0.5); i < n; ++i) {
            now += 0.1;
            ads->Poll();
        }
    }
    void ShowInterstitial() {
        ads->LoadInterstitial("inter");
        // Longer than the 0.5 s load delay, so the advert is ready to show.
        Run(1.0);
        ads->ShowInterstitial("inter");
        Run(0.1);
    }
    const UiDrawList& Build() { return overlay->Build(kW, kH); }
    bool Press(PointerEvent::Type type, Vector2 at) {
        return overlay->HandlePointer({type, at, 0});
    }
    bool Tap(Vector2 at) {
        bool down = Press(PointerEvent::Type::Down, at);
        bool up = Press(PointerEvent::Type::Up, at);
        // A press must be taken whole or not at all, or the game would see half of it.
        EXPECT_EQ(down, up);
        return down && up;
    }

    // The clock and the callbacks given to ads use these through this, so they are declared first
    // and outlive it.
    double now = 0;
    int hidden = 0, clicks = 0;
    std::shared_ptr<HouseAdMediation> ads;
    std::unique_ptr<AdOverlay> overlay;
};

}  // namespace

TEST_F(AdOverlayTest, NothingOnScreenDrawsNothingAndTakesNoInput) {
    EXPECT_TRUE(Build().items.empty());
    EXPECT_FALSE(Tap({270, 480}));
    EXPECT_FALSE(Press(PointerEvent::Type::Move, {200, 400}));
}

TEST_F(AdOverlayTest, InterstitialCountsDownThenOffersCloseWhichEndsIt) {
    ShowInterstitial();
    const UiDrawList& early = Build();
    ASSERT_NE(early.FindText("Ad"), nullptr);
    ASSERT_NE(early.FindText("S"), nullptr);  // the letter showcase
    // At most one 0.1 s step has passed since the advert was shown, so the count still reads the
    // full 5.
    EXPECT_NE(early.FindText("5"), nullptr);  // seconds left, in the top-right corner
    EXPECT_GT(early.FindText("5")->localRect.x, kW / 2.0f);
    EXPECT_GT(early.FindText("5")->localRect.y, kH * 0.8f);
    EXPECT_EQ(overlay->CloseButton().width, 0.0f);
    // Everything is the advert's: a tap on it is a click, not a game touch.
    EXPECT_TRUE(Tap({270, 300}));
    Run(0.1);
    EXPECT_EQ(clicks, 1);

    // About 3.2 s in all: past the 3 s wait for closing, short of the 5 s after which the advert's
    // time is up.
    Run(3.0);
    Build();
    const Rect close = overlay->CloseButton();
    ASSERT_GT(close.width, 0.0f);
    EXPECT_GT(close.x, kW / 2.0f);
    EXPECT_TRUE(Tap(close.Center()));
    Run(0.1);
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(clicks, 1);  // the close press is no click on the advert
    EXPECT_FALSE(overlay->FullScreenUp());
    EXPECT_TRUE(Build().items.empty());
}

TEST_F(AdOverlayTest, PressThatLeavesTheCloseButtonDoesNotClose) {
    ShowInterstitial();
    Run(3.5);
    Build();
    Press(PointerEvent::Type::Down, overlay->CloseButton().Center());
    // Pressed on the button but released far from it, which must not count as a close.
    Press(PointerEvent::Type::Up, {50, 50});
    Run(0.1);
    EXPECT_EQ(hidden, 0);
    EXPECT_TRUE(overlay->HandleBack());  // the back key closes it now that it may be closed
    Run(0.1);
    EXPECT_EQ(hidden, 1);
    EXPECT_FALSE(overlay->HandleBack());
}

TEST_F(AdOverlayTest, AGameDragUnderANewAdvertFreezesAndEndsForTheGame) {
    EXPECT_FALSE(Press(PointerEvent::Type::Down, {100, 100}));
    ShowInterstitial();
    // The overlay takes the move, so the drag stands still for the game, yet it lets the release
    // through because the game took the Down.
    EXPECT_TRUE(Press(PointerEvent::Type::Move, {150, 100}));
    EXPECT_FALSE(Press(PointerEvent::Type::Up, {150, 100}));  // the game's press ends as it began
}

TEST_F(AdOverlayTest, RewardedShowsTheRewardMomentOnTime) {
    bool rewarded = false;
    ads->rewarded.rewardReceived.Subscribe([&](auto&, auto&, auto&) { rewarded = true; });
    ads->LoadRewardedAd("rew");
    Run(1.0);
    ads->ShowRewardedAd("rew");
    Run(1.0);
    // One of the 4 seconds has been watched, which leaves 3.
    EXPECT_NE(Build().FindText("Reward in 3 s"), nullptr);
    EXPECT_EQ(Build().FindText("Reward earned!"), nullptr);
    Run(3.2);
    EXPECT_TRUE(rewarded);
    EXPECT_NE(Build().FindText("Reward earned!"), nullptr);
}

TEST_F(AdOverlayTest, BannerAndMediumRectangleSitAtTheirPositionsAndTakeOnlyTheirPresses) {
    ads->CreateBanner("banner-unit", AdViewPosition::BottomCenter);
    ads->ShowBanner("banner-unit");
    ads->CreateMRec("mrec-unit", AdViewPosition::TopCenter);
    ads->LoadMRec("mrec-unit");
    EXPECT_TRUE(Build().items.empty());  // not loaded yet
    Run(1.0);
    Build();
    EXPECT_EQ(overlay->MRec().width, 0.0f);  // loaded, but not shown yet
    const Rect banner = overlay->Banner();
    // y grows upwards: the bottom banner starts at 0, and the top rectangle ends at the screen
    // height.
    EXPECT_EQ(banner.y, 0.0f);
    EXPECT_EQ(banner.width, static_cast<float>(kW));
    EXPECT_GT(banner.height, 30.0f);
    EXPECT_LT(banner.height, kH * 0.12f);

    ads->ShowMRec("mrec-unit");
    Build();
    const Rect mrec = overlay->MRec();
    EXPECT_NEAR(mrec.YMax(), kH, 1.0f);
    EXPECT_NEAR(mrec.Center().x, kW / 2.0f, 1.0f);
    EXPECT_NEAR(mrec.width / mrec.height, 300.0f / 250.0f, 0.02f);

    EXPECT_TRUE(Tap(banner.Center()));
    EXPECT_TRUE(Tap(mrec.Center()));
    // The middle of the screen lies between the two adverts, so the game gets it.
    EXPECT_FALSE(Tap({kW / 2.0f, kH / 2.0f}));
    ads->HideBanner("banner-unit");
    Build();
    EXPECT_FALSE(Tap(banner.Center()));
}
