// The two popups: the upgrade offer (free first level, paid, advert for two levels, no thanks
// through the interstitial rule) and the ball unlock offer opened by the win screen.

#include <gtest/gtest.h>

#include "OnScreenCheck.h"
#include "ScreenFixture.h"
#include "frame/CalculateUpgradeCost.h"
#include "frame/Variables.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "screens/CanvasEndGame.h"
#include "screens/CanvasPopup.h"
#include "screens/CanvasUpgradePopup.h"

namespace screens_test {
namespace {

class Popups : public ScreenScene {
protected:
    void AtLevel(int levelIndex) {
        Build();
        Record().level = levelIndex;
        Step();
        StepSeconds(0.5f);
    }
    CanvasUpgradePopup& Upgrade() {
        return *ui->OpenUI<CanvasUpgradePopup>(UICanvasID::UpgradePopup);
    }
    static std::string TextOf(const eng::Ref<eng::Text>& t) {
        return t.Get() ? t.Get()->text : "?";
    }
    // A node by its path of names below the screen ("Panel/ShieldButton").
    eng::GameObject* Child(UICanvas& screen, const std::string& path) {
        eng::Transform* t = screen.gameObject()->transform();
        size_t start = 0;
        while (t != nullptr && start <= path.size()) {
            const size_t slash = path.find('/', start);
            t = t->Find(path.substr(start, slash - start));
            if (slash == std::string::npos) break;
            start = slash + 1;
        }
        return t ? t->gameObject() : nullptr;
    }
    void PressNamed(UICanvas& screen, const char* name) {
        eng::GameObject* go = Child(screen, name);
        ASSERT_NE(go, nullptr) << name;
        go->GetComponent<eng::Button>()->Press();
    }
};

TEST_F(Popups, FirstLevelOfAnUpgradeIsClaimedFreeAndThePopupStays) {
    AtLevel(3);
    Record().shieldLevel = 0;
    Record().money = 0;
    CanvasUpgradePopup& popup = Upgrade();
    EXPECT_EQ(TextOf(popup.shieldLevelText), "level 0");
    EXPECT_EQ(TextOf(popup.shieldCostText), "claim");
    EXPECT_TRUE(Shown(popup.shieldCostObject));
    EXPECT_FALSE(Shown(popup.shieldFreeObject));
    PressNamed(popup, "Panel/ShieldButton");
    EXPECT_EQ(Record().shieldLevel, 1);
    EXPECT_EQ(Record().money, 0);
    // Now a price the player cannot pay: the advert offer.
    EXPECT_FALSE(Shown(popup.shieldCostObject));
    EXPECT_TRUE(Shown(popup.shieldFreeObject));
    EXPECT_TRUE(IsOpen(UICanvasID::UpgradePopup));
    EXPECT_EQ(calls.Count("sound NewItemUnlock"), 1);
    EXPECT_EQ(calls.Count("analytics g_upgrade shield 1"), 0);
}

TEST_F(Popups, PaidUpgradeTakesThePriceAndReportsIt) {
    AtLevel(3);
    Record().boostLevel = 3;
    const int price = CalculateUpgradeCost::GetBoosterCost(3);
    Record().money = price + 7;
    CanvasUpgradePopup& popup = Upgrade();
    EXPECT_EQ(TextOf(popup.powerCostText), std::to_string(price) + " $");
    PressNamed(popup, "Panel/PowerButton");
    EXPECT_EQ(Record().boostLevel, 4);
    EXPECT_EQ(Record().money, 7);
    EXPECT_EQ(TextOf(popup.moneyText), "7");
    EXPECT_EQ(calls.Count("analytics g_upgrade power 4"), 1);
    EXPECT_TRUE(IsOpen(UICanvasID::UpgradePopup));
}

TEST_F(Popups, AdvertUpgradeGivesTwoLevelsAndOpensTheEndScreen) {
    AtLevel(3);
    GrantEveryAdvert();
    Record().shieldLevel = 2;
    Record().money = 0;
    CanvasUpgradePopup& popup = Upgrade();
    PressNamed(popup, "Panel/ShieldButton");
    EXPECT_EQ(Record().shieldLevel, 4);
    EXPECT_EQ(calls.Count("rewarded Upgrade Shield"), 1);
    // The popup's, then the end screen's as it opens.
    EXPECT_EQ(calls.Count("banner reshow"), 2);
    EXPECT_EQ(calls.Count("analytics g_upgrade shield_ads 4"), 1);
    EXPECT_FALSE(IsOpen(UICanvasID::UpgradePopup));
    EXPECT_TRUE(IsOpen(UICanvasID::EndGame));
}

TEST_F(Popups, AdvertThatCannotBeShownGoesToTheEndScreenWithoutAnUpgrade) {
    AtLevel(3);  // no ads manager: every rewarded advert fails
    Record().boostLevel = 5;
    Record().money = 0;
    CanvasUpgradePopup& popup = Upgrade();
    PressNamed(popup, "Panel/PowerButton");
    EXPECT_EQ(Record().boostLevel, 5);
    EXPECT_TRUE(IsOpen(UICanvasID::EndGame));
    EXPECT_FALSE(IsOpen(UICanvasID::UpgradePopup));
}

// No thanks waits 2.92 s; then the interstitial rule: the first level only with the switch on,
// from the third on always.
TEST_F(Popups, NoThanksAppearsLateAndAsksForTheInterstitialByLevel) {
    const struct {
        int level;
        bool lv12;
        bool asks;
    } cases[] = {{0, false, false}, {0, true, true}, {1, false, false}, {2, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        SCOPED_TRACE(c.lv12);
        AtLevel(c.level);
        GrantEveryAdvert();
        ads->isShowAdsInLv1_2 = c.lv12;
        calls.lines.clear();
        CanvasUpgradePopup& popup = Upgrade();
        StepSeconds(2.85f);
        EXPECT_FALSE(Shown(popup.noThanksButton));
        StepSeconds(0.1f);
        ASSERT_TRUE(Shown(popup.noThanksButton));
        Press(popup.noThanksButton);
        EXPECT_EQ(calls.Count("interstitial Pre enter endgame"), c.asks ? 1 : 0);
        EXPECT_TRUE(IsOpen(UICanvasID::EndGame));
        ui->CloseAllUI();
    }
}

TEST_F(Popups, EscapeDeclinesOnlyOnceNoThanksShows) {
    AtLevel(3);
    CanvasUpgradePopup& popup = Upgrade();
    engine.GetInput().QueueKey(eng::KeyCode::Escape);
    Step();
    EXPECT_TRUE(IsOpen(UICanvasID::UpgradePopup));
    StepSeconds(3.0f);
    ASSERT_TRUE(Shown(popup.noThanksButton));
    engine.GetInput().QueueKey(eng::KeyCode::Escape);
    Step();
    EXPECT_FALSE(IsOpen(UICanvasID::UpgradePopup));
    EXPECT_TRUE(IsOpen(UICanvasID::EndGame));
}

// The win screen that completes a ball opens the offer 2.18 s after its progress ran.
class BallOffer : public Popups {
protected:
    // Wins the third level of a new record: Ball1 becomes reachable and the popup opens.
    CanvasPopup& OfferAfterWin() {
        AtLevel(2);
        Record().baseUnlockLevel = 0;
        ui->OpenUI(UICanvasID::EndGame);
        StepSeconds(1.4f + 2.1f);
        EXPECT_FALSE(IsOpen(UICanvasID::Popup));
        StepSeconds(0.15f);
        EXPECT_TRUE(IsOpen(UICanvasID::Popup));
        return *Screen<CanvasPopup>(UICanvasID::Popup);
    }
};

TEST_F(BallOffer, OpensWithTheReachedBallAndClearsTheOffer) {
    CanvasPopup& popup = OfferAfterWin();
    EXPECT_EQ(popup.ballImage.Get()->sprite, "icons/ball_1");
    EXPECT_FALSE(gm->isSpecialOffer);
    EXPECT_FALSE(Shown(popup.nothanksButton));
    StepSeconds(2.95f);
    EXPECT_TRUE(Shown(popup.nothanksButton));
    Press(popup.nothanksButton);
    EXPECT_FALSE(IsOpen(UICanvasID::Popup));
    EXPECT_TRUE(IsOpen(UICanvasID::EndGame));
    EXPECT_EQ(Record().ballState.Get(BallId::Ball1, BallState::HardLock), BallState::Lock);
    EXPECT_EQ(Record().notifyBall, std::vector<int32_t>{1});
}

TEST_F(BallOffer, KeptThroughTheAdvertIsOwnedNotEquippedAndLeavesTheBadgeList) {
    CanvasPopup& popup = OfferAfterWin();
    GrantEveryAdvert();
    StepSeconds(1.1f);  // the button's advert watch has seen the advert ready
    PressNamed(popup, "Panel/KeepItButton");
    EXPECT_EQ(calls.Count("rewarded Pop up Offer"), 1);
    EXPECT_EQ(Record().ballState.Get(BallId::Ball1, BallState::HardLock), BallState::Unlock);
    EXPECT_EQ(Record().curBall, BallId::Ball0);
    EXPECT_TRUE(Record().notifyBall.empty());
    EXPECT_FALSE(IsOpen(UICanvasID::Popup));
}

TEST_F(BallOffer, AdvertNotAvailableClosesAndTheBallStaysClaimable) {
    CanvasPopup& popup = OfferAfterWin();
    StepSeconds(0.6f);
    // Without an advert the button is greyed out; one that fails all the same just closes.
    PressNamed(popup, "Panel/KeepItButton");
    EXPECT_TRUE(IsOpen(UICanvasID::Popup));
    popup.OnClickKeepItButton();
    EXPECT_FALSE(IsOpen(UICanvasID::Popup));
    EXPECT_EQ(Record().ballState.Get(BallId::Ball1, BallState::HardLock), BallState::Lock);
    EXPECT_EQ(Record().notifyBall, std::vector<int32_t>{1});
}

// At every window shape the game opens in, both popups keep their panel, their offers and the
// no-thanks button (once it shows) on screen and clear of the banner at the bottom; only the dim
// over the screen beneath fills it.
TEST_F(Popups, EveryControlStaysOnScreenAndClearOfTheBannerAtEveryWindowSize) {
    AtLevel(3);
    Record().money = 0;
    for (const eng::Vector2 size : kWindowSizes) {
        SetWindowSize(engine, size);
        for (const UICanvasID id : {UICanvasID::Popup, UICanvasID::UpgradePopup}) {
            UICanvas& popup = *ui->OpenUI<UICanvas>(id);
            StepSeconds(Variables::TIMER_DELAY_NO_THANK_BUTTON_APPEAR + 0.2f);
            ASSERT_TRUE(Child(popup, "NoThanksButton")->IsActiveSelf());
            const std::string view = id == UICanvasID::Popup ? "ball offer" : "upgrade offer";
            EXPECT_GT(ExpectShownWholeAndClearOfTheBanner(engine, popup, view, {"Dim"}), 6) << view;
            ui->CloseUI(id);
        }
    }
}

}  // namespace
}  // namespace screens_test
