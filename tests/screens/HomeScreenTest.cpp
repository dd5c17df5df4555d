// The home screen through its buttons: the tutorial's buttons by level, upgrades paid or for an
// advert, captions, the one-run bonus, the tap area and the notices.

#include <gtest/gtest.h>

#include "ScreenFixture.h"
#include "frame/CalculateUpgradeCost.h"
#include "platform/core/Animator.h"
#include "platform/ui/Text.h"
#include "player/PlayerRunningState.h"
#include "presentation/Effect.h"
#include "screens/CanvasHome.h"
#include "screens/ClickablePanelOnStart.h"

namespace screens_test {
namespace {

// Tests edit the record between Build() and the first Step(), because home opens during that step
// and takes its buttons, captions and prices from the record.
class HomeScreen : public ScreenScene {
protected:
    // Looks the screen up on each call and dereferences it unchecked, so home must already exist.
    CanvasHome& Home() { return *Screen<CanvasHome>(UICanvasID::Home); }
    // An unset reference reads as "?", which fails the comparison with a readable message instead
    // of crashing.
    static std::string TextOf(const eng::Ref<eng::Text>& t) {
        return t.Get() ? t.Get()->text : "?";
    }
    float X(const eng::Ref<eng::RectTransform>& r) { return r.Get()->GetAnchoredPosition().x; }
};

// Level indices start at zero while the caption counts from one, so index 0 reads "Lv.1".
TEST_F(HomeScreen, NewRecordAtLevelZeroShowsOnlyTheTapArea) {
    Build();
    Step();
    ASSERT_TRUE(IsOpen(UICanvasID::Home));
    CanvasHome& home = Home();
    for (auto* ref :
         {&home.InitScoreButtonObject, &home.IncomeButtonObject, &home.PowerButtonObject,
          &home.AlphaShopObject, &home.BallShopObject, &home.plusInitScoreGO})
        EXPECT_FALSE(Shown(*ref)) << ref->Get()->GetName();
    EXPECT_FLOAT_EQ(home.clickRect.Get()->GetOffsetMin().y, 200.0f);
    EXPECT_EQ(TextOf(home.LevelText), "Lv.1");
    // The scene start built the home state behind it.
    EXPECT_EQ(level->loads, 1);
    EXPECT_TRUE(PlayerInput::isInputLock);
    EXPECT_TRUE(IsOpen(UICanvasID::GamePlay));
    ASSERT_NE(Screen<FakeHud>(UICanvasID::GamePlay), nullptr);
    // Compares the whole call list, so an additional call to the HUD fails as well as a missing
    // one.
    EXPECT_EQ(Screen<FakeHud>(UICanvasID::GamePlay)->calls,
              std::vector<std::string>{"DisableOnHome"});
}

// Without the power button the other two sit symmetrically about the centre, at -165 and 165.
TEST_F(HomeScreen, LevelOneShowsTwoUpgradesSideBySideWithoutPower) {
    Build();
    Record().level = 1;
    Step();
    CanvasHome& home = Home();
    EXPECT_TRUE(Shown(home.InitScoreButtonObject));
    EXPECT_TRUE(Shown(home.IncomeButtonObject));
    EXPECT_FALSE(Shown(home.PowerButtonObject));
    EXPECT_TRUE(Shown(home.AlphaShopObject));
    EXPECT_TRUE(Shown(home.plusInitScoreGO));
    EXPECT_FLOAT_EQ(X(home.InitRect), -165.0f);
    EXPECT_FLOAT_EQ(X(home.IncomeRect), 165.0f);
    EXPECT_EQ(TextOf(home.LevelText), "Lv.2");
}

TEST_F(HomeScreen, PowerEntranceOncePerRunOfTheApp) {
    Build();
    Record().level = 2;
    Step();
    CanvasHome& home = Home();
    // The flag is static and so outlives this screen instance, which is how the second opening
    // below knows the entrance has been played.
    EXPECT_TRUE(CanvasHome::isShow);
    EXPECT_TRUE(Shown(home.blockPanel));
    EXPECT_FLOAT_EQ(home.powerRect.Get()->GetAnchoredPosition().y, -500.0f);
    // The four stages add up to 2.89 s, and the last 0.1 s is margin for the frame steps.
    StepSeconds(0.92f + 0.82f + 0.83f + 0.32f + 0.1f);
    EXPECT_EQ(Screen<FakeHud>(UICanvasID::GamePlay)->calls.back(), "PullPowerBar");
    // The start-score and income buttons end at -300 and 0, not at the two-button layout's -165
    // and 165, which leaves room for power on the right.
    EXPECT_NEAR(X(home.InitRect), -300.0f, 0.01f);
    EXPECT_NEAR(X(home.IncomeRect), 0.0f, 0.01f);
    EXPECT_NEAR(home.powerRect.Get()->GetAnchoredPosition().y, 420.0f, 0.01f);
    // The panel that blocks input outlasts the movement, so it is checked a second later.
    StepSeconds(1.0f);
    EXPECT_FALSE(Shown(home.blockPanel));

    // Opening home again in the same run of the app does not replay it.
    ui->CloseUI(UICanvasID::Home);
    ui->OpenUI(UICanvasID::Home);
    EXPECT_FALSE(Shown(home.blockPanel));
}

TEST_F(HomeScreen, CaptionsAndPrices) {
    Build();
    Record().level = 2;
    // Enough for every price below, so the buttons show costs and not advert offers.
    Record().money = 1000;
    Record().playerScore = 4;
    Record().incomeMoneyValue = 0;
    Record().boostLevel = 1;
    Step();
    CanvasHome& home = Home();
    EXPECT_EQ(TextOf(home.InitScoreLevelText), "+ 4 分");
    // Each income level adds 0.05 to the factor, so level 0 shows 1.00 now and 1.05 next.
    EXPECT_EQ(TextOf(home.IncomeLevelText), "x1.00 -> x1.05");
    EXPECT_EQ(TextOf(home.PowerLevelText), "2.0 秒");
    // The match is exact: this price has a space before the dollar sign and the other two do not.
    EXPECT_EQ(TextOf(home.InitScoreCostText), "240 $");
    EXPECT_EQ(TextOf(home.IncomeCostText), "10$");
    EXPECT_EQ(TextOf(home.PowerCostText), "20$");
    EXPECT_EQ(TextOf(home.moneyText), "1000");
    EXPECT_TRUE(Shown(home.initTimeObject));
    // The expected count comes from the calculator, so a change to the pricing table does not
    // break this caption check.
    EXPECT_EQ(TextOf(home.incomeTimeText),
              "x" + std::to_string(CalculateUpgradeCost::GetIncomeUpgradeTimes()));
}

// Money against the start-score price of 10 (level 1): only money strictly below it offers the
// advert.
struct PriceCase {
    int money;
    bool offer;
};
class StartScorePrice : public HomeScreen, public ::testing::WithParamInterface<PriceCase> {};

// The button has two exclusive looks: the offer and its bonus label, or the price and the count of
// upgrades. Exactly one pair may show, so all four objects are checked.
TEST_P(StartScorePrice, OfferOnlyBelowThePrice) {
    const PriceCase c = GetParam();
    Build();
    Record().level = 1;
    Record().money = c.money;
    Step();
    CanvasHome& home = Home();
    EXPECT_EQ(Shown(home.initScoreOfferGO), c.offer);
    EXPECT_EQ(Shown(home.plus10InitScoreObject), c.offer);
    EXPECT_EQ(Shown(home.initScoreCostGO), !c.offer);
    EXPECT_EQ(Shown(home.initTimeObject), !c.offer);
}
// 9, 10 and 11 surround the price of 10, and 0 covers an empty purse.
INSTANTIATE_TEST_SUITE_P(Money, StartScorePrice,
                         ::testing::Values(PriceCase{9, true}, PriceCase{10, false},
                                           PriceCase{11, false}, PriceCase{0, true}));

// A new record starts at score level 1, so one purchase at 10 leaves no money and level 2. The
// ball in the scene gains the same single point at once, without a reload.
TEST_F(HomeScreen, MoneyEqualToThePriceBuys) {
    Build();
    Record().level = 1;
    Record().money = 10;
    Step();
    // Read before the press, because the test is about the gain and not the ball's starting score.
    const int ballBefore = player->playerBall->Score();
    Press(Home().InitScoreButtonObject);
    EXPECT_EQ(Record().money, 0);
    EXPECT_EQ(Record().playerScore, 2);
    EXPECT_EQ(player->playerBall->Score(), ballBefore + 1);
    EXPECT_EQ(calls.Count("rewarded Upgrade Init score"), 0);
    // The event carries the level reached, 2, not the one left behind.
    EXPECT_EQ(calls.Count("analytics g_upgrade start_level 2"), 1);
    EXPECT_EQ(TextOf(Home().moneyText), "0");
    // Now 0 is below the next price: the button turned to the advert offer.
    EXPECT_TRUE(Shown(Home().initScoreOfferGO));
}

// The upgrade glow is placed by its own settings on the ball's model pivot: raised by its
// authored offset in the pivot's space and grown with the ball, and it stays the pool's.
TEST_F(HomeScreen, UpgradeGlowTakesItsOffsetAndSizeFromTheBall) {
    Build();
    Record().level = 1;
    Record().money = 1000;
    Step();
    eng::Transform* pivot = player->playerBall->modelPivot.get();
    ASSERT_NE(pivot, nullptr);
    // Doubling the pivot makes a glow that ignores the ball's size miss both the position and the
    // scale check.
    pivot->SetLocalScale({2, 2, 2});
    const eng::Vector3 ballAt = player->playerBall->transform()->GetPosition();
    Press(Home().InitScoreButtonObject);
    // The effect is not returned by the press, so it is picked out of the pool's active items by
    // its type.
    Effect* glow = nullptr;
    for (const eng::Ref<Effect>& e : EffectPool::ins->activeItem)
        if (e && e->effectType == EffectType::UpgradeGlowUp) glow = e.Get();
    ASSERT_NE(glow, nullptr);
    // The offset is a direction in the pivot's space, so the ball's position is added separately
    // below.
    const eng::Vector3 offset = pivot->TransformVector(glow->offsetPos) * glow->localScale;
    // Guards the next check: with an offset near zero, a glow placed right at the ball would pass
    // too.
    EXPECT_GT(glm::length(offset), 0.1f) << "the shipped glow is raised above the ball";
    EXPECT_NEAR(glm::length(glow->transform()->GetPosition() - (ballAt + offset)), 0.0f, 1e-4f);
    EXPECT_NEAR(glow->transform()->GetLossyScale().x, glow->localScale * 2.0f, 1e-4f);
    // The glow copies the ball's place and size without becoming a child of the pivot.
    EXPECT_NE(glow->transform()->GetParent(), pivot);
}

// Money of 9 is one short of the price, so the press goes to the advert. Its reward is two levels,
// from 1 to 3, with the ball gaining two points and the 9 left untouched.
TEST_F(HomeScreen, RewardedStartScoreGivesTwoAndKeepsTheMoney) {
    Build();
    GrantEveryAdvert();
    Record().level = 1;
    Record().money = 9;
    Step();
    const int ballBefore = player->playerBall->Score();
    Press(Home().InitScoreButtonObject);
    EXPECT_EQ(calls.Count("rewarded Upgrade Init score"), 1);
    EXPECT_EQ(Record().playerScore, 3);
    EXPECT_EQ(Record().money, 9);
    EXPECT_EQ(player->playerBall->Score(), ballBefore + 2);
    // Upgrades earned by advert are reported under their own event name, again with the level
    // reached.
    EXPECT_EQ(calls.Count("analytics g_upgrade start_level_ads 3"), 1);
}

// Income gives one level either way; power gives two for an advert.
struct GrantCase {
    // Becomes the suffix of the generated test name, so it must be unique and hold only letters,
    // digits or underscores.
    const char* name;
    int money;
    int income, boost;  // after one click on each
};
// From income 0 and power 1, paying gives 1 and 2 while adverts give 1 and 3. Only power tells the
// two modes apart.
class UpgradeGrant : public HomeScreen, public ::testing::WithParamInterface<GrantCase> {};

TEST_P(UpgradeGrant, IncomeAndPower) {
    const GrantCase c = GetParam();
    Build();
    GrantEveryAdvert();
    // The power button is hidden at index 1, so this is the lowest level used here to press both.
    Record().level = 2;
    Record().money = c.money;
    Step();
    Press(Home().IncomeButtonObject);
    Press(Home().PowerButtonObject);
    EXPECT_EQ(Record().incomeMoneyValue, c.income);
    EXPECT_EQ(Record().boostLevel, c.boost);
    EXPECT_EQ(Home().incomeAnim.Get()->TriggerHistory().back(), "click");
}
INSTANTIATE_TEST_SUITE_P(Modes, UpgradeGrant,
                         ::testing::Values(GrantCase{"paid", 1000, 1, 2},
                                           GrantCase{"advert", 0, 1, 3}),
                         [](const ::testing::TestParamInfo<GrantCase>& p) {
                             // Replaces the default numeric suffix, so a failing case is reported
                             // as "paid" or "advert".
                             return std::string(p.param.name);
                         });

// The advert is requested once, yet the score level stays at its starting 1 and the offer remains
// available for another try.
TEST_F(HomeScreen, AdvertThatFailsGrantsNothing) {
    Build();  // no ads manager: every rewarded advert fails
    Record().level = 1;
    Record().money = 0;
    Step();
    Press(Home().InitScoreButtonObject);
    EXPECT_EQ(calls.Count("rewarded Upgrade Init score"), 1);
    EXPECT_EQ(Record().playerScore, 1);
    EXPECT_TRUE(Shown(Home().initScoreOfferGO));
}

// The bonus goes to the ball in the scene while the record's score level stays at 1, so it is not
// saved as an upgrade. The button then disappears, which keeps it to one use.
TEST_F(HomeScreen, PlusHundredIsForThisRunOnly) {
    Build();
    GrantEveryAdvert();
    Record().level = 1;
    Step();
    // Its advert button shows the unavailable look for the first half second.
    Press(Home().plusInitScoreGO);
    // The early press must do nothing, not even be remembered for when the button becomes
    // available.
    EXPECT_EQ(player->playerBall->plusInitScore, 0);
    StepSeconds(1.1f);
    const int ballBefore = player->playerBall->Score();
    Press(Home().plusInitScoreGO);
    // Counts one request over both presses, so the early one never reached the advert.
    EXPECT_EQ(calls.Count("rewarded Plus init score temp"), 1);
    EXPECT_EQ(player->playerBall->plusInitScore, 100);
    EXPECT_EQ(player->playerBall->Score(), ballBefore + 100);
    EXPECT_EQ(Record().playerScore, 1);
    EXPECT_FALSE(Shown(Home().plusInitScoreGO));
}

// The second touch lands while home is still playing its exit, the moment when a repeated start
// could slip through.
TEST_F(HomeScreen, TouchingTheTapAreaTwiceStartsTheRunOnce) {
    Build();
    Step();
    // Touches wait until the flash over the reload has cleared.
    StepSeconds(0.5f);
    EXPECT_FALSE(IsOpen(UICanvasID::FlashScreen));
    using T = eng::PointerEvent::Type;
    for (int i = 0; i < 2; ++i) {
        // Down and up are queued in separate frames, so the game sees a real press and release
        // rather than both at once.
        engine.GetInput().Queue({T::Down, {540, 1200}, 0});
        Step();
        engine.GetInput().Queue({T::Up, {540, 1200}, 0});
        Step();
    }
    EXPECT_TRUE(player->IsInRunningState());
    // The state alone looks the same after one entry or two, so the log line is counted instead.
    EXPECT_EQ(log.Count("ENTER RUNNING STATE"), 1) << "the run started once";
    EXPECT_EQ(Home().panelAnim.Get()->CurrentState(), "Home Panel");
    // 1.05 s of game time, which runs at the run's time scale.
    StepSeconds(1.05f / 0.82f + 0.05f);
    // 1.05 / 0.82 is about 1.28 s of unscaled stepping. With the 0.05 s margin, home has had time
    // to close itself.
    EXPECT_FALSE(IsOpen(UICanvasID::Home));
    EXPECT_TRUE(IsOpen(UICanvasID::GamePlay)) << "the HUD stays during the run";
}

class AlphaNotice : public HomeScreen,
                    public ::testing::WithParamInterface<std::pair<int, bool>> {};

// The two notices are independent: money alone drives the alphabet one, and the ball notice stays
// off because the new record has no ball to announce.
TEST_P(AlphaNotice, ShownAboveFiveHundred) {
    const auto [money, shown] = GetParam();
    Build();
    Record().level = 1;
    Record().money = money;
    Step();
    EXPECT_EQ(Shown(Home().AlphaNotify), shown);
    EXPECT_FALSE(Shown(Home().BallNotify));
}
// 500 itself is not enough; 501 is the first amount that shows the notice.
INSTANTIATE_TEST_SUITE_P(Money, AlphaNotice,
                         ::testing::Values(std::pair{500, false}, std::pair{501, true}));

// Each shop button opens its shop in place of home (the notices sit on those buttons), and the
// shop's exit brings home back.
TEST_F(HomeScreen, ShopButtonsOpenTheShopsAndTheirExitsReturnHome) {
    const struct {
        UICanvasID shop;
        bool alpha;
    } cases[] = {{UICanvasID::AlphabetShop, true}, {UICanvasID::BallShop, false}};
    // Each pass builds the scene again, so the home and shop pointers are fetched inside the loop
    // and not carried over.
    for (const auto& c : cases) {
        SCOPED_TRACE(EnumName(c.shop));
        Build();
        Record().level = 1;
        Record().money = 900;
        // One announced ball lights the ball notice, and the 900 above, being over 500, lights the
        // alphabet one.
        Record().notifyBall = {1};
        Step();
        CanvasHome& home = Home();
        EXPECT_TRUE(Shown(home.AlphaNotify));
        EXPECT_TRUE(Shown(home.BallNotify));
        // Drops earlier calls, so the click sound counted below belongs to this press alone.
        calls.lines.clear();
        Press(c.alpha ? home.AlphaShopObject : home.BallShopObject);
        EXPECT_TRUE(IsOpen(c.shop));
        EXPECT_FALSE(IsOpen(UICanvasID::Home));
        EXPECT_EQ(calls.Count("sound StoreClick"), 1);
        UICanvas* shop = ui->GetUICanvas(c.shop);
        // Searched from the shop's own root, so a button of the same name on another screen cannot
        // be picked up.
        eng::Transform* exit = shop->gameObject()->transform()->Find("ExitButton");
        ASSERT_NE(exit, nullptr);
        // No Step follows, so closing the shop and reopening home must both happen within the
        // press.
        exit->gameObject()->GetComponent<eng::Button>()->Press();
        EXPECT_FALSE(IsOpen(c.shop));
        EXPECT_TRUE(IsOpen(UICanvasID::Home));
    }
}

}  // namespace
}  // namespace screens_test
