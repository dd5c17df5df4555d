// The real game drawn by the desktop renderer: the home screen, a frame of the run and the win
// screen, checked for what must be where (with tolerance: drivers differ in the last bits).
// SUMBALL_KEEP_RENDERS=DIR keeps the frames as PNGs for a look.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "GameWindowFixture.h"
#include "platform/core/render/RenderSettings.h"
#include "platform/ui/Text.h"
#include "player/PlayerBalls.h"
#include "player/PlayerCon.h"
#include "screens/CanvasEndGame.h"
#include "screens/CanvasHome.h"
#include "screens/UIManager.h"

namespace {

class GameRender : public GameWindow {
protected:
    // Pictures independent of the machine's load.
    void SetUp() override { Open({.dynamicResolution = false}); }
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
