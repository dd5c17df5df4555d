/*
 * Checks how the screen manager turns templates into screens: it creates a screen on first
 * request, opens, closes and destroys it, and reports faulty set-up in the log. Each test hands
 * Build a list of id and template pairs, then drives the manager and looks at the screens, the
 * scene or the captured log. The screens are probes that count their openings, which tells a kept
 * copy from a fresh one. Build must come before any use of the manager.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "screens/UICanvas.h"
#include "screens/UIManager.h"

namespace {

// A screen that counts its openings; a fresh copy starts again from 0.
class ProbeCanvas : public UICanvas {
public:
    int opened = 0;
    void OnOpenCanvas() override {
        ++opened;
        UICanvas::OnOpenCanvas();
    }
};

// The flags are captured by value because the template runs this function later, when a screen is
// made from it and the arguments are long gone.
eng::Prefab Screen(const std::string& name, bool destroyOnClose = false, bool startsShown = false) {
    return eng::Prefab(name, [destroyOnClose, startsShown](eng::GameObject& root) {
        root.SetActive(startsShown);
        root.AddComponent<ProbeCanvas>()->isDestroyOnClose = destroyOnClose;
    });
}

struct UIFixture : ::testing::Test {
    eng::Engine engine;
    eng::ScopedLogCapture log;
    eng::GameObject* canvasRoot = engine.CreateGameObject("Canvas");
    UIManager* ui = nullptr;

    void Build(std::vector<UICanvasRef> refs) {
        eng::GameObject* go = engine.CreateGameObject("UIManager");
        // The object is off while the component is added, so the manager wakes only at the last
        // line, with its templates and parent already set.
        go->SetActive(false);
        ui = go->AddComponent<UIManager>();
        ui->UIRefList = std::move(refs);
        ui->UICanvasParentTrans = canvasRoot;
        go->SetActive(true);
    }
};

}  // namespace

TEST_F(UIFixture, ScreensAreCreatedOnDemandUnderTheParent) {
    Build({{UICanvasID::Home, Screen("CanvasHome")}, {UICanvasID::Setting, eng::Prefab()}});
    EXPECT_EQ(ui->UICanvasReferenceDict.size(), 1u);  // entries without a template are skipped
    EXPECT_FALSE(ui->IsUICanvasOpened(UICanvasID::Home));
    EXPECT_EQ(engine.Find("CanvasHome"), nullptr);

    // Asking for a screen creates it but does not open it; the later checks use the same copy.
    auto* home = ui->GetUICanvas<ProbeCanvas>(UICanvasID::Home);
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->transform()->GetParent(), canvasRoot->transform());
    EXPECT_FALSE(home->IsOpening());  // the template's own state: hidden
    EXPECT_EQ(ui->GetUICanvas(UICanvasID::Home), home);

    ui->OpenUI(UICanvasID::Home);
    ui->OpenUI(UICanvasID::Home);  // opening again refreshes
    EXPECT_EQ(home->opened, 2);
    EXPECT_EQ(log.Count("Open Canvas CanvasHome"), 2);
    EXPECT_TRUE(ui->IsUICanvasOpened(UICanvasID::Home));

    ui->CloseUI(UICanvasID::Home);
    EXPECT_TRUE(log.Contains("Close Canvas CanvasHome"));
    EXPECT_FALSE(ui->IsUICanvasOpened(UICanvasID::Home));
}

TEST_F(UIFixture, ClosingANeverCreatedScreenDoesNothing) {
    Build({{UICanvasID::Lose, Screen("CanvasLose")}});
    ui->CloseUI(UICanvasID::Lose);
    // Closing must not create the screen just to hide it.
    EXPECT_EQ(engine.Find("CanvasLose"), nullptr);
    EXPECT_EQ(log.Count("Close Canvas CanvasLose"), 0);
}

TEST_F(UIFixture, DestroyingCloseGivesAFreshCopyNextTime) {
    Build({{UICanvasID::Popup, Screen("CanvasPopup", true)}});
    auto* first = ui->OpenUI<ProbeCanvas>(UICanvasID::Popup);
    eng::Ref<ProbeCanvas> firstRef = first;
    ui->CloseUI(UICanvasID::Popup);
    EXPECT_FALSE(ui->IsUICanvasOpened(UICanvasID::Popup));
    // The screen counts as closed at once, but its destruction waits for the frame, so the
    // reference is checked only after a tick.
    engine.Tick(1.0f / 60);
    EXPECT_FALSE(firstRef);
    auto* second = ui->OpenUI<ProbeCanvas>(UICanvasID::Popup);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->opened, 1);
}

TEST_F(UIFixture, CloseAllExceptOne) {
    Build({{UICanvasID::Home, Screen("CanvasHome")},
           {UICanvasID::GamePlay, Screen("CanvasGameplay")},
           {UICanvasID::EndGame, Screen("CanvasEndGame")},
           {UICanvasID::Setting, Screen("CanvasSetting")}});
    ui->OpenUI(UICanvasID::Home);
    ui->OpenUI(UICanvasID::GamePlay);
    ui->OpenUI(UICanvasID::EndGame);
    ui->CloseAllUI(UICanvasID::EndGame);
    EXPECT_FALSE(ui->IsUICanvasOpened(UICanvasID::Home));
    EXPECT_FALSE(ui->IsUICanvasOpened(UICanvasID::GamePlay));
    EXPECT_TRUE(ui->IsUICanvasOpened(UICanvasID::EndGame));
    // Closing all must not create Setting, which was registered but not opened.
    EXPECT_EQ(engine.Find("CanvasSetting"), nullptr);
    ui->CloseAllUI();
    EXPECT_FALSE(ui->IsUICanvasOpened(UICanvasID::EndGame));
}

TEST_F(UIFixture, ConfigurationErrorsAreLogged) {
    Build({{UICanvasID::Home, Screen("First")}, {UICanvasID::Home, Screen("Second")}});
    EXPECT_TRUE(log.Contains("Screen Home has more than one template; the first one is used"));
    EXPECT_EQ(ui->OpenUI(UICanvasID::Inet), nullptr);
    EXPECT_TRUE(log.Contains("No screen template is registered for Inet"));
    EXPECT_EQ(ui->GetUICanvas(UICanvasID::Home)->gameObject()->GetName(), "First");
}
