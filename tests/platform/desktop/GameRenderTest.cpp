// The real game drawn by the desktop renderer: the home screen, a frame of the run and the win
// screen, checked for what must be where (with tolerance: drivers differ in the last bits).
// SUMBALL_KEEP_RENDERS=DIR keeps the frames as PNGs for a look.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "frame/GameManager.h"
#include "game/GameScene.h"
#include "platform/core/Engine.h"
#include "platform/core/render/RenderSettings.h"
#include "platform/desktop/DesktopApp.h"
#include "platform/null/MemoryPreferenceStore.h"
#include "platform/null/NullNetworkReachability.h"
#include "platform/null/NullStoreReview.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "player/PlayerBalls.h"
#include "player/PlayerCon.h"
#include "player/PlayerInput.h"
#include "screens/CanvasEndGame.h"
#include "screens/CanvasHome.h"
#include "screens/UIManager.h"

namespace {

struct Rgb {
    float r, g, b;
};

class GameRender : public ::testing::Test {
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
        options.dynamicResolution = false;  // pictures independent of the machine's load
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
            engine.Tick(1.0f / 60);
        ASSERT_EQ(engine.ActiveSceneIndex(), GameScene::kGameIndex);
        Frames(60);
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
    // How much the pixels of a rect differ from its first pixel: glyphs on a plain backing
    // make a clear share of them differ.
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
    const eng::UiDrawItem* Drawn(const std::string& text) {
        return eng::UiSystem::Of(engine).BuildDrawList().FindText(text);
    }
    template <class T>
    T* Screen() {
        auto found = engine.FindObjectsOfType<T>();
        return found.empty() ? nullptr : found.front();
    }

    eng::Engine engine;
    std::unique_ptr<eng::DesktopApp> app;
    std::vector<uint8_t> pixels;
};

TEST_F(GameRender, HomeScreenShowsTheLevelText) {
    ASSERT_TRUE(UIManager::ins->IsUICanvasOpened(UICanvasID::Home));
    Keep("home");
    CanvasHome* home = Screen<CanvasHome>();
    ASSERT_NE(home, nullptr);
    ASSERT_TRUE(home->LevelText.Get());
    const eng::UiDrawItem* level = Drawn(home->LevelText.Get()->text);
    ASSERT_NE(level, nullptr);
    // Thin light glyphs over the light sky: a few percent of the box, where an empty one has none.
    EXPECT_GT(Busy(level->bounds), 0.02f) << "the level text region is empty";
}

TEST_F(GameRender, RunFrameShowsTheSkyOfTheSchemeAndTheBallsNumber) {
    CanvasHome* home = Screen<CanvasHome>();
    ASSERT_NE(home, nullptr);
    home->OnStartClick();
    Frames(90);
    Keep("run");
    ASSERT_TRUE(PlayerCon::ins && PlayerCon::ins->playerBall.Get());
    const eng::UiDrawItem* number =
        Drawn(std::to_string(PlayerCon::ins->playerBall.Get()->Score()));
    ASSERT_NE(number, nullptr) << "the ball's number is not in the draw list";
    // The sky at the top of the screen lies within the scheme's colours.
    const eng::SkyMaterial& sky = eng::RenderSettings::Of(engine).skybox;
    for (int x : {20, 270, 520}) {
        Rgb c = At(x, 950);
        auto within = [](float v, float a, float b, float c3) {
            return v >= std::min({a, b, c3}) - 0.08f && v <= std::max({a, b, c3}) + 0.08f;
        };
        EXPECT_TRUE(within(c.r, sky.top.r, sky.horizon.r, sky.bottom.r) &&
                    within(c.g, sky.top.g, sky.horizon.g, sky.bottom.g) &&
                    within(c.b, sky.top.b, sky.horizon.b, sky.bottom.b))
            << "x " << x << ": " << c.r << " " << c.g << " " << c.b;
    }
}

TEST_F(GameRender, WinScreenShowsItsTexts) {
    CanvasEndGame* win = UIManager::ins->OpenUI<CanvasEndGame>(UICanvasID::EndGame);
    ASSERT_NE(win, nullptr);
    Frames(60);
    Keep("win");
    const eng::UiDrawItem* title = Drawn("LEVEL COMPLETE");
    ASSERT_NE(title, nullptr);
    EXPECT_GT(Busy(title->bounds), 0.05f);
    // The title is in the upper part of the screen, the progress of the next ball below it.
    EXPECT_GT(title->bounds.y, 960 * 0.75f);
    ASSERT_TRUE(win->percentage.Get());
    const eng::UiDrawItem* progress = Drawn(win->percentage.Get()->text);
    ASSERT_NE(progress, nullptr);
    EXPECT_LT(progress->bounds.YMax(), title->bounds.y);
    EXPECT_GT(Busy(progress->bounds), 0.05f);
}

}  // namespace
