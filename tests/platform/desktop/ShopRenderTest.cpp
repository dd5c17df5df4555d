// The shops and popups drawn by the desktop renderer, checked for what a player sees: the
// caption, the turning preview inside its area, icons taken from our own models with the locked
// ones dark, every ball state, the last pages, and both popups.
// SUMBALL_KEEP_RENDERS=DIR keeps the frames as PNGs for a look.
#include <gtest/gtest.h>

#include <string>

#include "GameWindowFixture.h"
#include "frame/DataManager.h"
#include "platform/desktop/SpriteRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "presentation/art/ArtKit.h"
#include "screens/CanvasAlphabetShop.h"
#include "screens/CanvasBallShop.h"
#include "screens/CanvasPopup.h"
#include "screens/CanvasUpgradePopup.h"
#include "screens/ShopIconBaker.h"
#include "screens/ShopModelSpinner.h"
#include "screens/UIManager.h"

namespace {

class ShopRender : public GameWindow {
protected:
    void SetUp() override { Open({.drawWhileLoading = true, .settleFrames = 30}); }

    // The middle of a rect (the icon's own picture, not its button's edge).
    static eng::Rect Middle(const eng::Rect& r) {
        return {r.x + r.width * 0.3f, r.y + r.height * 0.3f, r.width * 0.4f, r.height * 0.4f};
    }
    GameData& Record() { return DataManager::ins->gameData; }
    void WaitForIcons() {
        for (int i = 0; i < 200; ++i) {
            auto bakers = engine.FindObjectsOfType<ShopIconBaker>();
            if (bakers.empty() || bakers.front()->Pending() == 0) break;
            Frames(1);
        }
    }
};

TEST_F(ShopRender, AlphabetShopShowsCaptionPreviewAndDarkLockedIcons) {
    WaitForIcons();
    // The models the pictures were taken from are let go (the preview below builds its own
    // again); the runner's costume stays.
    Frames(2);
    size_t models = 0;
    for (const std::string& key : ArtCache::Of(engine).MeshKeys())
        models += key.ends_with("_torso") ? 1 : 0;
    EXPECT_LE(models, 2u);
    // Each picture went to the GPU as it was taken, and its pixels left main memory.
    for (const ShopIconBaker::Job& job : ShopIconBaker::AllJobs())
        for (const std::string& icon : {job.icon, job.lockIcon}) {
            const eng::SpriteImage* image = app->Sprites().Find(icon);
            ASSERT_NE(image, nullptr) << icon;
            EXPECT_FALSE(image->HasPixels()) << icon;
        }
    auto* shop = UIManager::ins->OpenUI<CanvasAlphabetShop>(UICanvasID::AlphabetShop);
    ASSERT_NE(shop, nullptr);
    Frames(20);
    Keep("alphabet_letters_first");
    const eng::UiDrawItem* caption = Drawn("A alphabet");
    ASSERT_NE(caption, nullptr);
    EXPECT_GT(Busy(caption->bounds), 0.02f) << "the caption is not drawn";
    // The preview: the model turning in the middle of its area.
    const eng::UiDrawItem* preview = Node(shop->spinner.Get()->gameObject());
    ASSERT_NE(preview, nullptr);
    EXPECT_GT(Busy(Middle(preview->bounds)), 0.05f) << "no model in the preview";
    // A (owned) against B (locked): the same kind of picture, the locked one a dark silhouette.
    ButtonData* a = shop->buttonDataList[0].Get();
    ButtonData* b = shop->buttonDataList[1].Get();
    const eng::UiDrawItem* iconA = Node(a->icon.Get()->gameObject());
    const eng::UiDrawItem* iconB = Node(b->icon.Get()->gameObject());
    ASSERT_NE(iconA, nullptr);
    ASSERT_NE(iconB, nullptr);
    EXPECT_GT(Busy(Middle(iconA->bounds)), 0.02f) << "the unlocked icon is empty";
    EXPECT_LT(MeanLuma(Middle(iconB->bounds)) + 0.1f, MeanLuma(Middle(iconA->bounds)))
        << "the locked icon is not darker";

    // The last page of the letters: Y and Z on screen.
    shop->curpage = shop->NumOfPage() - 1;
    Frames(60);
    Keep("alphabet_letters_last");
    const eng::UiDrawItem* z = Node(shop->buttonDataList.back().Get()->gameObject());
    ASSERT_NE(z, nullptr);
    EXPECT_GT(z->bounds.x, 0.0f);
    EXPECT_LT(z->bounds.XMax(), static_cast<float>(app->DrawableWidth()));

    // The costumes, first and last page.
    shop->OnclickSectionButton(1);
    Frames(20);
    Keep("alphabet_costumes_first");
    const eng::UiDrawItem* squid = Node(shop->buttonDataList[0].Get()->icon.Get()->gameObject());
    ASSERT_NE(squid, nullptr);
    EXPECT_GT(Busy(Middle(squid->bounds)), 0.02f);
    shop->curpage = shop->NumOfPage() - 1;
    Frames(60);
    Keep("alphabet_costumes_last");
    const eng::UiDrawItem* last = Node(shop->buttonDataList.back().Get()->gameObject());
    ASSERT_NE(last, nullptr);
    EXPECT_LT(last->bounds.XMax(), static_cast<float>(app->DrawableWidth()));
}

TEST_F(ShopRender, BallShopShowsEveryStateAndTheHint) {
    WaitForIcons();
    Record().ballState.Set(BallId::Ball1, BallState::Lock);
    Record().ballState.Set(BallId::Ball2, BallState::Unlock);
    Record().notifyBall = {1};
    auto* shop = UIManager::ins->OpenUI<CanvasBallShop>(UICanvasID::BallShop);
    ASSERT_NE(shop, nullptr);
    shop->OnClickBallButton(shop->buttonDataList[3].Get());
    Frames(20);
    Keep("ball_shop_states");
    const eng::UiDrawItem* hint = Drawn(shop->quoteText.Get()->text);
    ASSERT_NE(hint, nullptr);
    EXPECT_GT(Busy(hint->bounds), 0.02f);
    const eng::UiDrawItem* preview = Node(shop->spinner.Get()->gameObject());
    ASSERT_NE(preview, nullptr);
    EXPECT_GT(Busy(Middle(preview->bounds)), 0.05f) << "no ball in the preview";
    // Owned (ball 2) against not yet reachable (ball 3): the silhouette is darker.
    const eng::UiDrawItem* owned = Node(shop->buttonDataList[2].Get()->icon.Get()->gameObject());
    const eng::UiDrawItem* hard = Node(shop->buttonDataList[3].Get()->icon.Get()->gameObject());
    ASSERT_NE(owned, nullptr);
    ASSERT_NE(hard, nullptr);
    EXPECT_LT(MeanLuma(Middle(hard->bounds)) + 0.1f, MeanLuma(Middle(owned->bounds)));
    // The padlock of the hard-locked ball is drawn, the "new" badge on the reached one.
    EXPECT_NE(Node(shop->buttonDataList[3].Get()->lockIcon.Get()), nullptr);
    EXPECT_EQ(Node(shop->buttonDataList[2].Get()->lockIcon.Get()), nullptr);
    EXPECT_NE(Node(shop->notiList[1].Get()), nullptr);
    // The second page: the eleventh ball.
    shop->curpage = 1;
    Frames(60);
    Keep("ball_shop_last");
    const eng::UiDrawItem* ball10 = Node(shop->buttonDataList[10].Get()->gameObject());
    ASSERT_NE(ball10, nullptr);
    EXPECT_GT(ball10->bounds.x, 0.0f);
}

TEST_F(ShopRender, PopupsShowTheirOffers) {
    WaitForIcons();
    Record().shieldLevel = 0;
    auto* upgrade = UIManager::ins->OpenUI<CanvasUpgradePopup>(UICanvasID::UpgradePopup);
    ASSERT_NE(upgrade, nullptr);
    Frames(10);
    Keep("upgrade_popup");
    const eng::UiDrawItem* claim = Drawn("claim");
    ASSERT_NE(claim, nullptr);
    EXPECT_GT(Busy(claim->bounds), 0.02f);
    UIManager::ins->CloseUI(UICanvasID::UpgradePopup);

    GameManager::ins->targetUnlockBall = BallId::Ball1;
    auto* popup = UIManager::ins->OpenUI<CanvasPopup>(UICanvasID::Popup);
    ASSERT_NE(popup, nullptr);
    Frames(10);
    Keep("ball_popup");
    const eng::UiDrawItem* ball = Node(popup->ballImage.Get()->gameObject());
    ASSERT_NE(ball, nullptr);
    EXPECT_GT(Busy(Middle(ball->bounds)), 0.05f) << "the offered ball is not drawn";
}

}  // namespace
