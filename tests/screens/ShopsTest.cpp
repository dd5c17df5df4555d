// The two shops, played through their buttons: the character shop's random unlock (price rule,
// the marker's hops, one candidate, an empty page), equipping and previews, the page snap and
// desktop paging; the ball shop's four states, its hint, badges and advert unlock; and damaged
// records.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "OnScreenCheck.h"
#include "ScreenFixture.h"
#include "frame/DataConvert.h"
#include "frame/EnumString.h"
#include "frame/GameConfigSO.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiGeometry.h"
#include "platform/ui/UiSystem.h"
#include "screens/CanvasAlphabetShop.h"
#include "screens/CanvasBallShop.h"
#include "screens/ShopPaging.h"

namespace screens_test {
namespace {

// The helpers press through Button::Press and not by screen position, so these tests do not show
// whether a touch would reach the button.
class Shops : public ScreenScene {
protected:
    // The record is written after Build has made it and before the first step. A test that needs
    // another state sets it between Ready and Alpha() or Balls(), so that the shop opens on it.
    void Ready(int money = 0) {
        Build();
        Record().level = 3;
        Record().money = money;
        Step();
        StepSeconds(0.5f);
    }
    CanvasAlphabetShop& Alpha() {
        return *ui->OpenUI<CanvasAlphabetShop>(UICanvasID::AlphabetShop);
    }
    CanvasBallShop& Balls() { return *ui->OpenUI<CanvasBallShop>(UICanvasID::BallShop); }
    static eng::GameObject* Named(UICanvas& screen, const std::string& name) {
        eng::Transform* t = screen.gameObject()->transform()->Find(name);
        return t ? t->gameObject() : nullptr;
    }
    // A button of a shop's top level ("UnlockCash/UnlockCashButton").
    static void Tap(UICanvas& screen, const std::string& parent, const std::string& child) {
        // An empty child means that the parent itself carries the button, as with "ExitButton". A
        // failed assertion here leaves only this helper, so the test goes on and its later checks
        // may fail too.
        eng::GameObject* p = Named(screen, parent);
        ASSERT_NE(p, nullptr) << parent;
        eng::GameObject* go = p;
        if (!child.empty()) {
            eng::Transform* t = p->transform()->Find(child);
            ASSERT_NE(t, nullptr) << child;
            go = t->gameObject();
        }
        go->GetComponent<eng::Button>()->Press();
    }
    // buttonDataList holds just the buttons of the tab that is open, so a costume is found only
    // after the second tab has been chosen; before that the answer is null. Empty references are
    // passed over.
    static ButtonData* Button(CanvasAlphabetShop& shop, ItemId id) {
        for (const auto& ref : shop.buttonDataList)
            if (ref.Get() && ref.Get()->itemId == id) return ref.Get();
        return nullptr;
    }
    static void TapItem(ButtonData* b) {
        ASSERT_NE(b, nullptr);
        b->gameObject()->GetComponent<eng::Button>()->Press();
    }
    ItemState State(ItemId id) { return Record().itemState.Get(id, ItemState::Lock); }
    // Counts letters and costumes together. A record fresh from Ready gives 2, the equipped A and
    // the costume Squid456, which is why one win is expected to give 3.
    int Owned() {
        int n = 0;
        for (const auto& [id, state] : Record().itemState) n += state != ItemState::Lock;
        return n;
    }
    // Unlocks the letters from B up to (not including) `until`.
    void OwnLettersBefore(ItemId until) {
        // Starts at 1 to leave A, number 0, equipped as it is. For H this sets 1 to 6, B to G.
        for (int i = 1; i < ToInt(until); ++i)
            Record().itemState.Set(static_cast<ItemId>(i), ItemState::Unlock);
    }
    int WarningsStarting(const std::string& prefix) {
        int n = 0;
        for (const auto& line : log.sink().Lines())
            n += line.level == eng::LogLevel::Warning && line.text.rfind(prefix, 0) == 0;
        return n;
    }
    // The button the marker sits on (its parent's button), or null.
    static ButtonData* Marked(CanvasAlphabetShop& shop) {
        // The marker moves by getting a new parent, so its parent tells where it is. Null also
        // comes back when the parent is not an item button.
        eng::RectTransform* mark = shop.selectMark.Get();
        eng::Transform* parent = mark ? mark->transform()->GetParent() : nullptr;
        return parent ? parent->gameObject()->GetComponent<ButtonData>() : nullptr;
    }
};

TEST_F(Shops, PriceRuleAtFourHundredNinetyNineFiveHundredAndFiveHundredOne) {
    const struct {
        int money;
        bool interactive;
        bool badge;
        int owned;  // characters owned once the marker is done
        // With 499 the button is greyed and a press does nothing. With exactly 500 the button and
        // the badge are on and the click sounds, but nothing is bought; 501 buys and leaves 1.
        int moneyAfter;
    } cases[] = {{499, false, false, 2, 499}, {500, true, true, 2, 500}, {501, true, true, 3, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.money);
        Ready(c.money);
        CanvasAlphabetShop& shop = Alpha();
        EXPECT_EQ(shop.canvasGroup1.Get()->interactable, c.interactive);
        EXPECT_EQ(Shown(shop.AlphaNotify), c.badge);
        calls.lines.clear();
        Tap(shop, "UnlockCash", "UnlockCashButton");
        // Long enough for the marker to finish its hops; the item and the money are checked only
        // after that.
        StepSeconds(3.0f);
        EXPECT_EQ(Owned(), c.owned);
        EXPECT_EQ(Record().money, c.moneyAfter);
        EXPECT_EQ(calls.Count("sound StoreClick"), c.interactive ? 1 : 0);
        if (c.owned == 3) {
            EXPECT_EQ(calls.Count("analytics unlock_alpha_with_cash 1"), 1);
            // The won letter is equipped and previewed.
            EXPECT_NE(Record().curAplhabet, ItemId::A);
            EXPECT_EQ(State(Record().curAplhabet), ItemState::Equiped);
            EXPECT_EQ(State(ItemId::A), ItemState::Unlock);
            EXPECT_EQ(shop.model.Get()->GetName(), EnumName(Record().curAplhabet));
            EXPECT_EQ(calls.Count("analytics unlock_character " +
                                  std::string(EnumName(Record().curAplhabet))),
                      1);
        }
        ui->CloseUI(UICanvasID::AlphabetShop);
    }
}

TEST_F(Shops, OneCandidateIsUnlockedAtOnceWithoutTheMarker) {
    Ready(600);
    OwnLettersBefore(ItemId::H);  // page 0: A to G owned, H the only locked one
    CanvasAlphabetShop& shop = Alpha();
    Tap(shop, "UnlockCash", "UnlockCashButton");
    // No step lies between the press and these checks: with one candidate there is nothing to
    // draw, so the unlock is over when the press returns.
    EXPECT_EQ(State(ItemId::H), ItemState::Equiped);
    EXPECT_EQ(Record().curAplhabet, ItemId::H);
    EXPECT_FALSE(shop.isUnlockRandom);
    EXPECT_FALSE(Shown(shop.RaycastBlockPanel));
    // This path does not send the unlock_character event that a win by the marker sends.
    EXPECT_EQ(calls.Count("analytics unlock_character H"), 0);
}

TEST_F(Shops, PageWithoutCandidatesDrawsOnTheFirstPageWithLockedOnes) {
    Ready(600);
    OwnLettersBefore(ItemId::I);  // page 0 all owned
    CanvasAlphabetShop& shop = Alpha();
    ASSERT_EQ(shop.curpage, 0);
    Tap(shop, "UnlockCash", "UnlockCashButton");
    EXPECT_EQ(shop.curpage, 1);
    StepSeconds(3.0f);
    const int won = ToInt(Record().curAplhabet);
    EXPECT_GE(won, 8);
    EXPECT_LT(won, 16);
    // A, the seven letters B to H and the costume Squid456 make 9 owned; the win makes 10.
    EXPECT_EQ(Owned(), 10);
}

// Two candidates: the marker goes back and forth for 12 hops, then the last one marked is won;
// the block panel swallows touches meanwhile.
TEST_F(Shops, MarkerAlternatesBetweenTwoCandidates) {
    Ready(600);
    OwnLettersBefore(ItemId::G);  // G and H locked on page 0
    CanvasAlphabetShop& shop = Alpha();
    Tap(shop, "UnlockCash", "UnlockCashButton");
    EXPECT_TRUE(Shown(shop.RaycastBlockPanel));
    std::vector<ButtonData*> hops;
    ButtonData* before = Marked(shop);
    // Watches frame by frame, since sampling less often could miss a hop. The bound of 180 frames,
    // three seconds, ends the loop if the draw does not finish, and the assertion after it then
    // fails.
    for (int frame = 0; frame < 60 * 3 && shop.isUnlockRandom; ++frame) {
        Step();
        ButtonData* now = Marked(shop);
        if (now != before && now != nullptr) hops.push_back(now);
        before = now;
    }
    ASSERT_FALSE(shop.isUnlockRandom);
    // The last hop lands where the marker already is after the unlock (no new move).
    ASSERT_EQ(hops.size(), 12u);
    // No hop may repeat the one before it. With two candidates that forces strict alternation, so
    // the first and the twelfth are different letters.
    for (size_t i = 1; i < hops.size(); ++i) EXPECT_NE(hops[i], hops[i - 1]) << i;
    const std::set<ItemId> visited{hops[0]->itemId, hops[1]->itemId};
    EXPECT_EQ(visited, (std::set<ItemId>{ItemId::G, ItemId::H}));
    // The prize is the letter marked last, not the result of a second draw after the marker stops.
    EXPECT_EQ(Record().curAplhabet, hops.back()->itemId);
    EXPECT_FALSE(Shown(shop.RaycastBlockPanel));
    EXPECT_EQ(calls.Count("sound NewItemUnlock"), 1);
}

TEST_F(Shops, RandomUnlockForAnAdvert) {
    Ready(0);
    GrantEveryAdvert();
    CanvasAlphabetShop& shop = Alpha();
    StepSeconds(1.1f);  // the advert button has seen the advert ready
    Tap(shop, "UnlockAds", "UnlockAdsButton");
    EXPECT_EQ(calls.Count("rewarded AlphabetShop Random"), 1);
    StepSeconds(3.0f);
    EXPECT_EQ(Owned(), 3);
    EXPECT_EQ(calls.Count("analytics unlock_alpha_with_ads 0"), 1);
}

// A press on a locked item changes only the preview, the text at once and the model by the next
// step. The record and the marker stay on A until an owned item is pressed.
TEST_F(Shops, LockedCharacterPreviewsButOnlyOwnedOnesEquip) {
    Ready(0);
    CanvasAlphabetShop& shop = Alpha();
    EXPECT_EQ(shop.itemText.Get()->text, "A alphabet");
    TapItem(Button(shop, ItemId::C));
    EXPECT_EQ(shop.itemText.Get()->text, "C alphabet");
    Step();
    EXPECT_EQ(shop.model.Get()->GetName(), "C");
    EXPECT_EQ(Record().curAplhabet, ItemId::A);
    EXPECT_EQ(Marked(shop), Button(shop, ItemId::A));
    // An owned costume, on the second tab.
    Tap(shop, "SectionButton1", "");
    TapItem(Button(shop, ItemId::Squid456));
    EXPECT_EQ(Record().curAplhabet, ItemId::Squid456);
    EXPECT_EQ(State(ItemId::Squid456), ItemState::Equiped);
    EXPECT_EQ(State(ItemId::A), ItemState::Unlock);
    EXPECT_EQ(Marked(shop), Button(shop, ItemId::Squid456));
    EXPECT_EQ(shop.itemText.Get()->text, "Squid456 alphabet");
}

TEST_F(Shops, CostumeEquippedOpensOnTheSecondTabAtItsPage) {
    Ready(0);
    // Two items must not be equipped at once, so A is lowered before the costume is set. All of
    // this precedes Alpha(), because the tab and the page are chosen when the shop opens.
    Record().itemState.Set(ItemId::A, ItemState::Unlock);
    Record().itemState.Set(ItemId::joker, ItemState::Equiped);  // button 14: the second page
    Record().curAplhabet = ItemId::joker;
    CanvasAlphabetShop& shop = Alpha();
    EXPECT_EQ(shop.curSection, 1);
    // Button 14 with eight to a page gives 14 / 8 = 1, the second page counted from 0.
    EXPECT_EQ(shop.curpage, 1);
    EXPECT_FLOAT_EQ(shop.iconWidth, 202.0f);
    EXPECT_FLOAT_EQ(shop.iconHeight, 202.0f);
    EXPECT_EQ(Button(shop, ItemId::joker)->iconRect.Get()->GetSizeDelta(), eng::Vector2(202, 202));
    EXPECT_FALSE(Named(shop, "ScrollView")
                     ->transform()
                     ->Find("Content")
                     ->Find("ItemA")
                     ->gameObject()
                     ->IsActiveSelf());
}

// The snap on release, by eighths of a page (four pages: one page is a third of the scroll).
TEST(ShopPagingSnap, EighthsOfAPage) {
    // Four pages rest at 0, 1/3, 2/3 and 1 of the scroll. One eighth of a page is 0.125, so from
    // page 1 a stop at 0.75 pages is 0.25 short and turns back, while 0.90 is 0.10 short and
    // stays.
    const float page = 1.0f / 3.0f;
    const struct {
        float position;
        int from;
        int expected;
    } cases[] = {
        {0.25f * page, 0, 1},         // a quarter forward turns the page
        {0.10f * page, 0, 0},         // less than an eighth does not
        {0.75f * page, 1, 0},         // a quarter back turns back
        {0.90f * page, 1, 1},         // within the last eighth before the page stays
        {1.0f * page, 1, 1},          // not moved
        {3.0f * page + 0.05f, 3, 3},  // dragged past the last page stays on it
        {-0.05f, 0, 0},               // and before the first
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        int i1 = 0, i2 = 0;
        EXPECT_EQ(ShopPaging::SnapPage(c.position, page, c.from, 4, i1, i2), c.expected);
    }
}

TEST_F(Shops, ReleaseSnapsAndThePageGlidesThere) {
    Ready(0);
    CanvasAlphabetShop& shop = Alpha();
    // percent is the scroll length of one page, so this is a quarter page past page 0, beyond the
    // eighth that turns the page.
    shop.SetScrollPosition(0.25f * shop.percent);
    engine.GetInput().Queue({eng::PointerEvent::Type::Up, {5, 5}, 0});
    Step();
    // The page number changes with the release, while the scroll gets the next 1.5 seconds to
    // glide to rest at one page length.
    EXPECT_EQ(shop.curpage, 1);
    StepSeconds(1.5f);
    EXPECT_NEAR(shop.ScrollPosition(), shop.percent, 1e-3f);
}

TEST_F(Shops, WheelAndArrowsTurnPagesAndEscapeLeaves) {
    Ready(0);
    CanvasAlphabetShop& shop = Alpha();
    engine.GetInput().QueueScroll(-1);
    Step();
    EXPECT_EQ(shop.curpage, 1);
    // Each key gets its own step so that it counts as a separate press. Three presses from page 1
    // would reach 4, but the page stops at 3.
    engine.GetInput().QueueKey(eng::KeyCode::RightArrow);
    Step();
    engine.GetInput().QueueKey(eng::KeyCode::RightArrow);
    Step();
    engine.GetInput().QueueKey(eng::KeyCode::RightArrow);
    Step();
    EXPECT_EQ(shop.curpage, 3);  // the last page of the letters
    engine.GetInput().QueueKey(eng::KeyCode::LeftArrow);
    Step();
    EXPECT_EQ(shop.curpage, 2);
    // The open shop takes the arrow keys for its pages, so they must not move the pointer; leaving
    // gives them back, as the last check shows.
    EXPECT_FALSE(engine.GetInput().keysMovePointer);
    engine.GetInput().QueueKey(eng::KeyCode::Escape);
    Step();
    EXPECT_FALSE(IsOpen(UICanvasID::AlphabetShop));
    EXPECT_TRUE(IsOpen(UICanvasID::Home));
    EXPECT_TRUE(engine.GetInput().keysMovePointer);
}

TEST_F(Shops, ExitsAskForTheirInterstitialOnlyWhenSwitchedOn) {
    for (bool on : {false, true}) {
        SCOPED_TRACE(on);
        Ready(0);
        GrantEveryAdvert();
        ads->Inter_Alphabet_exit = on;
        ads->Inter_Ball_exit = on;
        calls.lines.clear();
        Tap(Alpha(), "ExitButton", "");
        Tap(Balls(), "ExitButton", "");
        EXPECT_EQ(calls.Count("interstitial Alphabet shop exit"), on ? 1 : 0);
        EXPECT_EQ(calls.Count("interstitial Ball shop exit"), on ? 1 : 0);
        EXPECT_TRUE(IsOpen(UICanvasID::Home));
    }
}

class BallShop : public Shops {
protected:
    static ButtonData* Ball(CanvasBallShop& shop, BallId id) {
        return shop.buttonDataList[static_cast<size_t>(ToInt(id))].Get();
    }
    static void Select(CanvasBallShop& shop, BallId id) { TapItem(Ball(shop, id)); }
};

TEST_F(BallShop, HintTellsTheLevelWithTheRemoteGapFromBallThree) {
    Ready(0);
    GrantEveryAdvert();
    ads->Base_Ball_Addiction_Unlock_Gap = 2;
    // The figures add up as the base level, the gaps of Ball4 and Ball5 each raised by the remote
    // gap, and one: 10 + (3 + 2) + (3 + 2) + 1 = 21 for Ball5. Ball3 lies before the target, so no
    // gap is added and it gets 10 + 1 = 11.
    Record().unlockTarget = BallId::Ball4;
    Record().baseUnlockLevel = 10;
    Record().ballUnlockLevelGap.Set(BallId::Ball4, 3);
    Record().ballUnlockLevelGap.Set(BallId::Ball5, 3);
    CanvasBallShop& shop = Balls();
    EXPECT_EQ(shop.GetUnlockLevel(BallId::Ball5), 21);
    EXPECT_EQ(shop.GetUnlockLevel(BallId::Ball3), 11);
    Select(shop, BallId::Ball5);
    EXPECT_EQ(shop.quoteText.Get()->text, "解锁在关卡  21");
    EXPECT_FALSE(Shown(shop.EquipButton) || Shown(shop.EquipedButton) || Shown(shop.UnlockButton));
    Step();
    EXPECT_EQ(shop.model.Get()->GetName(), "Ball5");
}

// Each state's look and action button.
TEST_F(BallShop, FourStatesAndTheirButtons) {
    Ready(0);
    Record().ballState.Set(BallId::Ball1, BallState::Lock);
    Record().ballState.Set(BallId::Ball2, BallState::Unlock);
    CanvasBallShop& shop = Balls();
    const GameConfigSO& config = *AssetHolder::ins->gameConfigSO;
    const struct {
        BallId id;
        std::string background;
        bool padlock;
        std::string icon;
        // Points at the shop's own reference so that the loop below can tell the buttons apart by
        // address. Null matches none of the three, which means that no button may show.
        const eng::Ref<eng::GameObject>* action;
    } cases[] = {
        {BallId::Ball0, config.buttonBallEquipedBG, false, "icons/ball_0", &shop.EquipedButton},
        {BallId::Ball1, config.buttonBallLockBG, false, "icons/ball_1", &shop.UnlockButton},
        {BallId::Ball2, config.buttonBallUnlockBG, false, "icons/ball_2", &shop.EquipButton},
        {BallId::Ball3, config.buttonBallHarLockBG, true, "icons/ball_3_lock", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(EnumName(c.id));
        ButtonData* b = Ball(shop, c.id);
        EXPECT_EQ(b->background.Get()->sprite, c.background);
        EXPECT_EQ(Shown(b->lockIcon), c.padlock);
        EXPECT_EQ(b->icon.Get()->sprite, c.icon);
        Select(shop, c.id);
        for (const auto* button : {&shop.EquipedButton, &shop.EquipButton, &shop.UnlockButton})
            EXPECT_EQ(Shown(*button), button == c.action);
    }
    // The eleventh ball sits on the second page.
    EXPECT_EQ(Ball(shop, BallId::Ball10)->rectTransform.Get()->GetAnchoredPosition().x,
              1080.0f + 540.0f - 1.5f * 258.0f + 2 * 258.0f);
}

TEST_F(BallShop, NewBadgeIsAcknowledgedWhenItsUnlockButtonShows) {
    Ready(0);
    Record().ballState.Set(BallId::Ball1, BallState::Lock);
    Record().notifyBall = {1};
    CanvasBallShop& shop = Balls();
    EXPECT_TRUE(Shown(shop.notiList[1]));
    Select(shop, BallId::Ball1);
    EXPECT_FALSE(Shown(shop.notiList[1]));
    // Choosing the ball moves the badge to the unlock button and clears it from the record, so
    // neither badge may come back when the shop is opened again.
    EXPECT_TRUE(Shown(shop.unlockNotiGO));
    EXPECT_TRUE(Record().notifyBall.empty());
    ui->CloseUI(UICanvasID::BallShop);
    CanvasBallShop& again = Balls();
    EXPECT_FALSE(Shown(again.notiList[1]));
    Select(again, BallId::Ball1);
    EXPECT_FALSE(Shown(again.unlockNotiGO));
}

TEST_F(BallShop, AdvertUnlockEquipsAtOnceAndTheOldBallTurnsOwned) {
    Ready(0);
    GrantEveryAdvert();
    Record().ballState.Set(BallId::Ball1, BallState::Lock);
    CanvasBallShop& shop = Balls();
    Select(shop, BallId::Ball1);
    StepSeconds(1.1f);  // the unlock button has seen the advert ready
    calls.lines.clear();
    Tap(shop, "UnlockButton", "");
    // Every ball's name is blank.
    EXPECT_EQ(
        calls.Count("rewarded Unlock Ball " + std::string(EnumString::DisplayName(BallId::Ball1))),
        1);
    // The fallback is HardLock, which neither check expects, so a missing entry fails instead of
    // passing by default. No step is taken after the press: the granted advert is answered within
    // it.
    EXPECT_EQ(Record().ballState.Get(BallId::Ball1, BallState::HardLock), BallState::Equiped);
    EXPECT_EQ(Record().ballState.Get(BallId::Ball0, BallState::HardLock), BallState::Unlock);
    EXPECT_EQ(Record().curBall, BallId::Ball1);
    EXPECT_EQ(Ball(shop, BallId::Ball0)->background.Get()->sprite,
              AssetHolder::ins->gameConfigSO->buttonBallUnlockBG);
    EXPECT_TRUE(Shown(shop.EquipedButton));
    EXPECT_EQ(shop.itemText.Get()->text, "");
}

TEST_F(BallShop, UnlockWithoutAnAdvertChangesNothing) {
    Ready(0);
    Record().ballState.Set(BallId::Ball1, BallState::Lock);
    CanvasBallShop& shop = Balls();
    Select(shop, BallId::Ball1);
    shop.OnClickUnlockButton();  // as if the greyed button were pressed all the same
    EXPECT_EQ(Record().ballState.Get(BallId::Ball1, BallState::HardLock), BallState::Lock);
    EXPECT_EQ(Record().curBall, BallId::Ball0);
}

// Damaged shop lists in a stored record: it still loads, the shops open on what is sound with
// one warning each, and nothing else of the record is lost.
TEST_F(Shops, DamagedShopListsOpenWithOneWarningAndKeepTheRecord) {
    // Each case gives parallel key and value lists and the warnings expected. Missing entries and
    // numbers beyond the known items or balls pass without a warning. Unknown states cost each
    // shop one warning, though there are two of them. An unknown equipped letter warns, but an
    // unknown equipped ball does not.
    const struct {
        const char* name;
        const char* itemState;
        const char* ballState;
        int curAplhabet;
        int curBall;
        const char* notifyBall;
        bool alphaWarning;
        bool ballWarning;
    } cases[] = {
        {"short lists", R"({"KeyList":[0,5],"ValueList":[2,1]})",
         R"({"KeyList":[0],"ValueList":[3]})", 0, 0, "[]", false, false},
        {"long lists", R"({"KeyList":[0,1,60,70],"ValueList":[2,1,1,1]})",
         R"({"KeyList":[0,1,20],"ValueList":[3,2,2]})", 0, 0, "[1,1,1]", false, false},
        {"unknown states", R"({"KeyList":[0,1,2],"ValueList":[2,9,-4]})",
         R"({"KeyList":[0,1,2],"ValueList":[3,7,-1]})", 0, 0, "[2,99,-3]", true, true},
        {"unknown equipped", R"({"KeyList":[0,1],"ValueList":[1,1]})",
         R"({"KeyList":[0,1],"ValueList":[2,2]})", 77, 40, "[]", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text =
            std::string(R"({"dataKey":10320232,"money":1234,"level":9,"itemState":)") +
            c.itemState + R"(,"ballState":)" + c.ballState + R"(,"curAplhabet":)" +
            std::to_string(c.curAplhabet) + R"(,"curBall":)" + std::to_string(c.curBall) +
            R"(,"notifyBall":)" + c.notifyBall + "}";
        // Stored before Build, which loads it. The sink is cleared as well, so that warnings of
        // the case before are not counted.
        store->SetString("Data", text);
        log.sink().Clear();
        Build();
        Step();
        // A record that could not be read would be replaced by a new one, and the remaining checks
        // would then prove nothing, so the test stops here.
        ASSERT_EQ(Record().money, 1234) << "the record was replaced";
        // Counted after loading and before the shops open, so a shop that drops or adds entries
        // while it copes with them shows up below.
        const size_t items = Record().itemState.Count();
        CanvasAlphabetShop& alpha = Alpha();
        CanvasBallShop& balls = Balls();
        Step();
        EXPECT_TRUE(IsOpen(UICanvasID::AlphabetShop));
        EXPECT_TRUE(IsOpen(UICanvasID::BallShop));
        EXPECT_EQ(WarningsStarting("Alphabet shop:"), c.alphaWarning ? 1 : 0);
        EXPECT_EQ(WarningsStarting("Ball shop:"), c.ballWarning ? 1 : 0);
        EXPECT_EQ(alpha.buttonDataList.size(),
                  alpha.sectionList[static_cast<size_t>(alpha.curSection)].buttonDataList.size());
        EXPECT_NE(balls.curButtonData.Get(), nullptr);
        EXPECT_EQ(Record().money, 1234);
        EXPECT_EQ(Record().level, 9);
        EXPECT_EQ(Record().itemState.Count(), items);
        ui->CloseUI(UICanvasID::AlphabetShop);
        ui->CloseUI(UICanvasID::BallShop);
        // Saved and read back whole, extra entries included.
        GameData back = *DataConvert::FromText(DataConvert::ToText(Record()));
        EXPECT_EQ(back.itemState.Count(), items);
        EXPECT_EQ(back.money, 1234);
    }
}

}  // namespace
}  // namespace screens_test

namespace screens_test {
namespace {

// Every window shape the game opens in: each shop keeps all it shows on screen, clear of the
// banner advert at the bottom, and no button or text the grid's mask lets through is cut by it.
TEST_F(Shops, EveryControlStaysOnScreenAndClearOfTheBannerAtEveryWindowSize) {
    Ready(1200);
    for (const eng::Vector2 size : kWindowSizes) {
        // The size is set before the shops open, and each is closed again within the round so that
        // the next size gets a new opening.
        SetWindowSize(engine, size);
        CanvasAlphabetShop& alpha = Alpha();
        // The helper's result must exceed 20, so a shop that shows next to nothing cannot pass by
        // having nothing to check.
        EXPECT_GT(ExpectShownWholeAndClearOfTheBanner(engine, alpha, "letters", {"Backdrop"}), 20);
        alpha.OnclickSectionButton(1);
        EXPECT_GT(ExpectShownWholeAndClearOfTheBanner(engine, alpha, "costumes", {"Backdrop"}), 20);
        alpha.Close();
        CanvasBallShop& balls = Balls();
        EXPECT_GT(ExpectShownWholeAndClearOfTheBanner(engine, balls, "balls", {"Backdrop"}), 20);
        balls.Close();
    }
}

}  // namespace
}  // namespace screens_test
