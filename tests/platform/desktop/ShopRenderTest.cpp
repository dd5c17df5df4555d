// The shops and popups drawn by the desktop renderer, checked for what a player sees: the
// caption, the turning preview inside its area, icons taken from our own models with the locked
// ones dark, every ball state, the last pages, and both popups.
// SUMBALL_KEEP_RENDERS=DIR keeps the frames as PNGs for a look.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "frame/DataManager.h"
#include "frame/GameManager.h"
#include "game/GameScene.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/desktop/DesktopApp.h"
#include "platform/null/MemoryPreferenceStore.h"
#include "platform/null/NullNetworkReachability.h"
#include "platform/null/NullStoreReview.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "player/PlayerInput.h"
#include "screens/CanvasAlphabetShop.h"
#include "screens/CanvasBallShop.h"
#include "screens/CanvasHome.h"
#include "screens/CanvasPopup.h"
#include "screens/CanvasUpgradePopup.h"
#include "screens/ShopIconBaker.h"
#include "screens/ShopModelSpinner.h"
#include "screens/UIManager.h"

namespace {

struct Rgb {
    float r, g, b;
    float Luma() const { return 0.3f * r + 0.59f * g + 0.11f * b; }
};

class ShopRender : public ::testing::Test {
protected:
    void SetUp() override {
        GameManager::ResetStatics();
        CanvasHome::isShow = false;
        PlayerInput::isInputLock = false;
        engine.Services().Set<eng::IPreferenceStore>(
            std::make_shared<eng::MemoryPreferenceStore>());
        engine.Services().Set<eng::INetworkReachability>(
            std::make_shared<eng::NullNetworkReachability>());
        engine.Services().Set<eng::IStoreReview>(std::make_shared<eng::NullStoreReview>());
        app = std::make_unique<eng::DesktopApp>(engine);
        eng::DesktopOptions options;
        options.hidden = true;
        options.vsync = false;
        options.dataFolder = SUMBALL_TEST_DATA_DIR;
        std::string error;
        if (!app->Open(options, error)) {
            app.reset();
            GTEST_SKIP() << "no OpenGL context can be made here: " << error;
        }
        ASSERT_TRUE(GameScene::LoadConfig(engine));
        GameScene::Register(engine);
        engine.LoadScene(GameScene::kStartupIndex);
        for (int i = 0; i < 60 * 12 && engine.ActiveSceneIndex() != GameScene::kGameIndex; ++i)
            app->Frame(1.0f / 60);
        ASSERT_EQ(engine.ActiveSceneIndex(), GameScene::kGameIndex);
        Frames(30);
    }

    void Frames(int n) {
        app->SetBeforeSwap([this] {
            pixels = app->Renderer().ReadPixels(app->DrawableWidth(), app->DrawableHeight());
        });
        for (int i = 0; i < n; ++i) app->Frame(1.0f / 60);
    }
    void Keep(const std::string& name) const {
        if (const char* dir = std::getenv("SUMBALL_KEEP_RENDERS")) {
            std::string error;
            app->SaveScreenshot(std::string(dir) + "/" + name + ".png", error);
        }
    }
    Rgb At(int x, int y) const {
        const int w = app->DrawableWidth(), h = app->DrawableHeight();
        x = std::clamp(x, 0, w - 1);
        y = std::clamp(y, 0, h - 1);
        const uint8_t* p = &pixels[(static_cast<size_t>(h - 1 - y) * w + x) * 4];
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
    }
    // The share of a rect's pixels that differ clearly from its first one.
    float Busy(const eng::Rect& r) const {
        Rgb first = At(static_cast<int>(r.x), static_cast<int>(r.y));
        int hits = 0, total = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.YMax()); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.XMax()); ++x) {
                Rgb c = At(x, y);
                ++total;
                hits +=
                    std::fabs(c.r - first.r) + std::fabs(c.g - first.g) + std::fabs(c.b - first.b) >
                    0.3f;
            }
        return total ? static_cast<float>(hits) / total : 0.0f;
    }
    float MeanLuma(const eng::Rect& r) const {
        float sum = 0;
        int n = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.YMax()); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.XMax()); ++x, ++n)
                sum += At(x, y).Luma();
        return n ? sum / n : 0.0f;
    }
    const eng::UiDrawItem* Node(const eng::GameObject* go) {
        return go ? eng::UiSystem::Of(engine).BuildDrawList().FindNode(go->GetId()) : nullptr;
    }
    const eng::UiDrawItem* Drawn(const std::string& text) {
        return eng::UiSystem::Of(engine).BuildDrawList().FindText(text);
    }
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

    eng::Engine engine;
    std::unique_ptr<eng::DesktopApp> app;
    std::vector<uint8_t> pixels;
};

TEST_F(ShopRender, AlphabetShopShowsCaptionPreviewAndDarkLockedIcons) {
    WaitForIcons();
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
