// The words on the screens' buttons and plates are really drawn: a node draws one graphic, so a
// caption put on a button's own node would be built and never seen.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "screens/CanvasEndGame.h"
#include "screens/CanvasLose.h"
#include "screens/CanvasSetting.h"
#include "screens/UiBuild.h"
#include "screens/UiStyle.h"

namespace {

class ScreenCaptions : public ::testing::Test {
protected:
    ScreenCaptions() {
        engine.GetScreen().width = 1080;
        engine.GetScreen().height = 1920;
        engine.CreateGameObject("EventSystem")->AddComponent<eng::EventSystem>();
    }
    bool Drawn(const std::string& text) {
        const eng::UiDrawItem* item = eng::UiSystem::Of(engine).BuildDrawList().FindText(text);
        return item != nullptr && item->color.a > 0.0f;
    }
    eng::Engine engine;
};

TEST_F(ScreenCaptions, LabelOnAButtonIsDrawnOverItsImage) {
    eng::GameObject* root = engine.CreateGameObject("Screen");
    UiBuild::ScreenRoot(*root, 0);
    eng::Button* button =
        UiBuild::ButtonNode(*root, "Go", "button_wide", {0, 0}, {400, 120}, UiStyle::kButtonGreen);
    eng::Text* caption = UiBuild::Label(*button->gameObject(), "GO", UiStyle::kTextBody);
    EXPECT_TRUE(Drawn("GO"));
    // The caption covers its button, so it is centred where the button is.
    const eng::UiDrawItem* item = eng::UiSystem::Of(engine).BuildDrawList().FindText("GO");
    ASSERT_NE(item, nullptr);
    EXPECT_NEAR(item->bounds.Center().x, 540.0f, 1.0f);
    caption->text = "STOP";
    EXPECT_TRUE(Drawn("STOP"));
}

TEST_F(ScreenCaptions, ScreensShowTheWordsOnTheirButtons) {
    const struct {
        eng::Prefab (*make)();
        const char* text;
    } cases[] = {
        {&CanvasSetting::Template, "ON"},     {&CanvasSetting::Template, "OFF"},
        {&CanvasLose::Template, "TRY AGAIN"}, {&CanvasEndGame::Template, "take 0$"},
        {&CanvasEndGame::Template, "x 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        eng::GameObject* screen = c.make().Instantiate();
        screen->SetActive(true);
        EXPECT_TRUE(Drawn(c.text));
        engine.Destroy(screen);
        engine.Tick(1.0f / 60.0f);
    }
}

}  // namespace
