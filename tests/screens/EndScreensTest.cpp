// The win and lose screens: pay, level advance, ball progress and unlock, the meter's claim,
// decline, the lose screen's advert rule and retry.

#include <gtest/gtest.h>

#include "ScreenFixture.h"
#include "frame/DataConvert.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "screens/CanvasEndGame.h"
#include "screens/CanvasLose.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace screens_test {
namespace {

class EndScreens : public ScreenScene {
protected:
    // A scene at the given level, past the home screen's flash, with the level's earned money.
    void AtLevel(int levelIndex, int earned, int incomeLevel = 0) {
        Build();
        Record().level = levelIndex;
        Record().incomeMoneyValue = incomeLevel;
        level->earned = earned;
        Step();
        StepSeconds(0.5f);
    }
    CanvasEndGame& Win() { return *ui->OpenUI<CanvasEndGame>(UICanvasID::EndGame); }
    static std::string TextOf(const eng::Ref<eng::Text>& t) {
        return t.Get() ? t.Get()->text : "?";
    }
    GameData Stored() { return *DataConvert::FromText(store->GetString("Data", "")); }
};

TEST_F(EndScreens, WinPaysTheIncomeShareAndAdvancesTheLevelBeforeTheReloadSaves) {
    AtLevel(4, 33, 1);  // factor 1.05: floor(34.65) = 34
    const int64_t loads = engine.SceneLoadCount();
    Record().money = 100;
    Record().baseUnlockLevel = 4;
    CanvasEndGame& win = Win();
    EXPECT_EQ(win.finalBonus, 34);
    EXPECT_EQ(Record().money, 134);
    EXPECT_EQ(Record().level, 5);
    EXPECT_EQ(Record().curLevelPrefabs, level->nextMap);
    EXPECT_EQ(TextOf(win.nothanksText), "take 34$");
    EXPECT_FALSE(Shown(win.nothanksButton));
    StepSeconds(2.95f);
    ASSERT_TRUE(Shown(win.nothanksButton));

    Press(win.nothanksButton);
    EXPECT_TRUE(IsOpen(UICanvasID::FlashScreen));
    EXPECT_TRUE(gm->isFlashScreen);
    StepSeconds(0.2f);
    // The reload saved the record, paid and advanced, and the next level's home is up.
    EXPECT_EQ(Stored().money, 134);
    EXPECT_EQ(Stored().level, 5);
    EXPECT_EQ(engine.SceneLoadCount(), loads + 1);
}

TEST_F(EndScreens, IncomeLevelZeroPaysTheEarnedMoneyWithoutTheIncomeRow) {
    AtLevel(3, 40, 0);
    Record().unlockTarget = static_cast<BallId>(11);  // nothing left to earn: counts at once
    CanvasEndGame& win = Win();
    EXPECT_EQ(win.finalBonus, 40);
    StepSeconds(2.5f);
    EXPECT_EQ(TextOf(win.moneyEarnedText), "40");
    EXPECT_FALSE(Shown(win.moneyMultipleObject));
}

TEST_F(EndScreens, IncomeRowAtIncomeTwo) {
    AtLevel(3, 40, 2);
    Record().unlockTarget = static_cast<BallId>(11);
    CanvasEndGame& win = Win();
    EXPECT_EQ(win.finalBonus, 44);
    StepSeconds(0.8f);
    EXPECT_EQ(TextOf(win.moneyEarnedText), "40");
    EXPECT_TRUE(Shown(win.moneyMultipleObject));
    EXPECT_EQ(TextOf(win.moneyMultipleText), "x 1.1");
    StepSeconds(1.6f);
    EXPECT_EQ(TextOf(win.moneyEarnedText), "44");
}

TEST_F(EndScreens, EveryBallEarnedShowsNoProgressAndDeclineSooner) {
    AtLevel(30, 10);
    Record().unlockTarget = static_cast<BallId>(11);
    CanvasEndGame& win = Win();
    EXPECT_FALSE(Shown(win.ImageObject));
    EXPECT_FALSE(Shown(win.ProgressText));
    StepSeconds(1.45f);
    EXPECT_FALSE(Shown(win.nothanksButton));
    StepSeconds(0.1f);
    EXPECT_TRUE(Shown(win.nothanksButton));
    EXPECT_FALSE(Shown(win.BlockPanel));
}

TEST_F(EndScreens, ClosingBeforeTheDeclineAppearsCancelsIt) {
    AtLevel(2, 10);
    CanvasEndGame& win = Win();
    StepSeconds(1.0f);
    ui->CloseUI(UICanvasID::EndGame);
    StepSeconds(2.5f);
    EXPECT_FALSE(Shown(win.nothanksButton));
}

// The first ball to earn (gap 3 on a new record): 33 %, 66 %, 100 % over three won levels;
// the third unlocks it and schedules the popup.
TEST_F(EndScreens, FirstBallProgressOverThreeLevels) {
    AtLevel(0, 10);
    const int expected[] = {33, 66, 100};
    for (int won = 0; won < 3; ++won) {
        SCOPED_TRACE(won);
        CanvasEndGame& win = Win();
        EXPECT_TRUE(Shown(win.BlockPanel));
        StepSeconds(1.5f);
        EXPECT_EQ(TextOf(win.percentage), std::to_string(expected[won]) + "%");
        EXPECT_NEAR(win.ballImage.Get()->GetFillAmount(), expected[won] / 100.0f, 1e-4f);
        EXPECT_FALSE(Shown(win.BlockPanel));
        ui->CloseUI(UICanvasID::EndGame);
    }
    EXPECT_EQ(Record().level, 3);
    EXPECT_EQ(Record().unlockTarget, BallId::Ball2);
    EXPECT_EQ(Record().ballState.Get(BallId::Ball1, BallState::HardLock), BallState::Lock);
    EXPECT_EQ(Record().notifyBall, std::vector<int32_t>{1});
    EXPECT_EQ(Record().baseUnlockLevel, 3);
    EXPECT_TRUE(gm->isSpecialOffer);
    EXPECT_EQ(gm->targetUnlockBall, BallId::Ball1);
    StepSeconds(2.3f);
    EXPECT_TRUE(IsOpen(UICanvasID::Popup));
}

// Later balls need their gap plus the remote extra: gap 2 + 3 = five levels of 20 %.
TEST_F(EndScreens, LaterBallsAddTheRemoteGap) {
    AtLevel(10, 5);
    GrantEveryAdvert();
    ads->Base_Ball_Addiction_Unlock_Gap = 3;
    Record().unlockTarget = BallId::Ball3;
    Record().baseUnlockLevel = 10;
    for (int won = 1; won <= 5; ++won) {
        CanvasEndGame& win = Win();
        StepSeconds(1.5f);
        EXPECT_EQ(TextOf(win.percentage), std::to_string(20 * won) + "%");
        ui->CloseUI(UICanvasID::EndGame);
    }
    EXPECT_EQ(Record().unlockTarget, BallId::Ball4);
}

TEST_F(EndScreens, TwentyFourOfTwentyFiveUnlocksAtNinetySix) {
    AtLevel(23, 5);
    Record().unlockTarget = BallId::Ball2;
    Record().ballUnlockLevelGap.Set(BallId::Ball2, 25);
    Record().baseUnlockLevel = 0;
    CanvasEndGame& win = Win();
    StepSeconds(1.5f);
    EXPECT_EQ(TextOf(win.percentage), "96%");
    EXPECT_EQ(Record().unlockTarget, BallId::Ball3);
}

// The claim pays the band the pointer stopped in, on top of the level's pay.
struct ClaimCase {
    float pointerX;
    int multiplier;
};
class Claim : public EndScreens, public ::testing::WithParamInterface<ClaimCase> {};

TEST_P(Claim, PaysOnePlusTheBandTimesThePay) {
    const ClaimCase c = GetParam();
    AtLevel(5, 20);
    GrantEveryAdvert();
    Record().money = 0;
    CanvasEndGame& win = Win();
    StepSeconds(1.0f);
    // The pointer is where the player's press catches it.
    win.pointer.Get()->SetAnchoredPositionX(c.pointerX);
    win.OnClickClaimButton();
    EXPECT_EQ(calls.Count("rewarded Claim more money endgame"), 1);
    EXPECT_EQ(win.moneyBonus, c.multiplier * 20);
    EXPECT_EQ(Record().money, (1 + c.multiplier) * 20);
    EXPECT_TRUE(log.Contains("Receive   " + std::to_string(c.multiplier * 20)));
    // A second press while the reload is pending pays nothing more.
    win.OnClickClaimButton();
    EXPECT_EQ(Record().money, (1 + c.multiplier) * 20);
    StepSeconds(0.2f);
    EXPECT_EQ(Stored().money, (1 + c.multiplier) * 20);
}
INSTANTIATE_TEST_SUITE_P(Bands, Claim,
                         ::testing::Values(ClaimCase{0, 5}, ClaimCase{-109, 5}, ClaimCase{110, 3},
                                           ClaimCase{-259, 3}, ClaimCase{260, 2},
                                           ClaimCase{380, 2}));

TEST_F(EndScreens, ClaimWithoutAnAdvertGoesHomeWithThePayOnly) {
    AtLevel(5, 20);
    Record().money = 0;
    CanvasEndGame& win = Win();
    win.OnClickClaimButton();
    EXPECT_EQ(Record().money, 20);
    EXPECT_TRUE(IsOpen(UICanvasID::FlashScreen));
    StepSeconds(0.2f);
    EXPECT_EQ(Stored().money, 20);
}

TEST_F(EndScreens, MeterKeepsSwingingUntilClaimed) {
    AtLevel(5, 20);
    CanvasEndGame& win = Win();
    float lowest = 1e9f, highest = -1e9f;
    std::set<int> offered;
    for (int i = 0; i < 120; ++i) {
        Step();
        const float x = win.pointer.Get()->GetAnchoredPosition().x;
        lowest = std::min(lowest, x);
        highest = std::max(highest, x);
        offered.insert(win.moneyBonus);
    }
    EXPECT_LT(lowest, -300.0f);
    EXPECT_GT(highest, 300.0f);
    EXPECT_EQ(offered, (std::set<int>{40, 60, 100})) << "every band of the 20 pay passed by";
}

// The lose screen asks for an interstitial 0.72 s after opening, never at level index 0, at
// index 1 only with the remote switch on.
struct LoseCase {
    int level;
    bool lv12Switch;
    int interstitials;
};
class LoseAdvert : public EndScreens, public ::testing::WithParamInterface<LoseCase> {};

TEST_P(LoseAdvert, InterstitialRule) {
    const LoseCase c = GetParam();
    AtLevel(c.level, 0);
    GrantEveryAdvert();
    ads->isShowAdsInLv1_2 = c.lv12Switch;
    ui->OpenUI(UICanvasID::Lose);
    EXPECT_EQ(calls.Count("banner hide"), 1);
    EXPECT_EQ(calls.Count("mrec Centered"), 1);
    StepSeconds(0.6f);
    EXPECT_EQ(calls.Count("interstitial Lose canvas"), 0);
    StepSeconds(0.2f);
    EXPECT_EQ(calls.Count("interstitial Lose canvas"), c.interstitials);
}
INSTANTIATE_TEST_SUITE_P(Levels, LoseAdvert,
                         ::testing::Values(LoseCase{0, true, 0}, LoseCase{1, false, 0},
                                           LoseCase{1, true, 1}, LoseCase{2, false, 1}));

TEST_F(EndScreens, RetryReloadsTheSameLevel) {
    AtLevel(6, 0);
    Record().money = 77;
    const int64_t loads = engine.SceneLoadCount();
    ui->OpenUI(UICanvasID::Lose);
    Press(engine.Find("RetryButton"));
    Press(engine.Find("RetryButton"));
    EXPECT_EQ(calls.Count("sound StoreClick"), 1);
    EXPECT_EQ(calls.Count("banner reshow"), 1);
    StepSeconds(0.2f);
    EXPECT_EQ(engine.SceneLoadCount(), loads + 1);
    EXPECT_EQ(Stored().level, 6);
    EXPECT_EQ(Stored().money, 77);
}

}  // namespace
}  // namespace screens_test

namespace screens_test {
namespace {

// After the last ball the next target is one past it: the record keeps reading back, and the win
// screen shows no more progress.
TEST_F(EndScreens, LastBallUnlockedKeepsTheRecordThroughTheReload) {
    AtLevel(40, 10);
    Record().unlockTarget = BallId::Ball10;
    Record().ballUnlockLevelGap.Set(BallId::Ball10, 1);
    Record().baseUnlockLevel = 40;
    Record().money = 5;
    CanvasEndGame& win = Win();
    EXPECT_EQ(ToInt(Record().unlockTarget), 11);
    StepSeconds(3.0f);
    Press(win.nothanksButton);
    StepSeconds(0.3f);
    EXPECT_EQ(ToInt(Stored().unlockTarget), 11);
    EXPECT_EQ(Record().level, 41) << "the stored record was read back, not replaced";
    EXPECT_EQ(Record().money, 15);
    EXPECT_FALSE(log.Contains("Stored progress was not used"));
    CanvasEndGame& next = Win();
    EXPECT_FALSE(Shown(next.ImageObject));
}

}  // namespace
}  // namespace screens_test
