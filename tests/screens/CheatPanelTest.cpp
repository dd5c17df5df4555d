/*
 * Plays the game headless, frame by frame, and checks what the tester panel does to the game
 * clock, the saved record, the loaded map and the open screens. The base fixture registers its
 * services first, because the game reads them while it starts, then ticks until the first level is
 * active and keeps a pointer to the panel. The second fixture switches the consent screen on
 * before running the same setup. Tests type into the panel's one input field and call its handlers
 * directly, with extra frames where a handler reloads the scene.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "frame/DataManager.h"
#include "frame/GameManager.h"
#include "game/GameScene.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/null/MemoryPreferenceStore.h"
#include "platform/ui/InputField.h"
#include "screens/CanvasSetting.h"
#include "screens/MKTCheatCanvas.h"
#include "screens/UIManager.h"
#include "services/CDPR_CCPA.h"
#include "track/LevelManager.h"

namespace {

// The whole game headless with the tester panel asked for, played into the first level.
class CheatPanelScene : public ::testing::Test {
protected:
    void SetUp() override {
        engine.Services().Set<eng::IPreferenceStore>(
            std::make_shared<eng::MemoryPreferenceStore>());
        auto options = std::make_shared<GameStartOptions>();
        options->testerPanel = true;
        options->privacyConsent = withConsent;
        engine.Services().Set<GameStartOptions>(options);
        ASSERT_TRUE(GameScene::LoadConfig(engine));
        GameScene::Register(engine);
        engine.LoadScene(GameScene::kStartupIndex);
        // Allows at most 600 ticks, ten seconds at 60 frames a second, and leaves as soon as the
        // level is active. A start that never gets there fails on the assertion below instead of
        // looping forever.
        for (int i = 0; i < 60 * 10 && engine.ActiveSceneIndex() != GameScene::kGameIndex; ++i)
            Step();
        Step();
        ASSERT_EQ(engine.ActiveSceneIndex(), GameScene::kGameIndex);
        cheat = engine.FindObjectOfType<MKTCheatCanvas>(true);
        ASSERT_NE(cheat, nullptr);
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.Tick(1.0f / 60.0f);
    }
    void Enter(const std::string& text) { cheat->inputField.Get()->SetText(text); }
    GameData& Record() { return DataManager::ins.Get()->gameData; }
    // Calls the handler itself rather than clicking a button, so the panel need not be open.
    void Press(void (MKTCheatCanvas::*handler)()) {
        (cheat->*handler)();
        Step(2);  // a reload happens at the end of the frame
    }

    // Declared ahead of the engine, so it is constructed first and destroyed last and outlives
    // everything the engine does.
    eng::ScopedLogCapture log;
    eng::Engine engine;
    // Filled at the end of SetUp. The panel survives scene loads, so the pointer stays valid after
    // a reload.
    MKTCheatCanvas* cheat = nullptr;
    // Read by SetUp when it builds the start options, so a derived fixture must set it before
    // calling the base version.
    bool withConsent = false;
};

// The same with the privacy consent screen, answered once already.
class CheatPanelWithConsent : public CheatPanelScene {
protected:
    // Leaves both consent panels hidden, so a test that later sees one knows its own action
    // brought it back.
    void SetUp() override {
        withConsent = true;
        CheatPanelScene::SetUp();
        CDPR_CCPA* consent = CDPR_CCPA::Ins.Get();
        ASSERT_NE(consent, nullptr);
        // Headless there is no geolocation service: the panel comes at once.
        Step(2);
        ASSERT_TRUE(consent->SetupStarted());
        ASSERT_TRUE(consent->GDPR.Get()->IsActiveInHierarchy());
        consent->BtnNoThanks();
        ASSERT_FALSE(Shown());
    }
    // Either regional panel counts as shown.
    bool Shown() {
        const CDPR_CCPA* consent = CDPR_CCPA::Ins.Get();
        return consent->GDPR.Get()->IsActiveInHierarchy() ||
               consent->CCPA.Get()->IsActiveInHierarchy();
    }
};

// The reload must close the panel without replacing it: one instance remains, with the id it had
// at the start.
TEST_F(CheatPanelScene, MadeOnceAndKeptAcrossLoadsShownOnF1) {
    const eng::ObjectId id = cheat->GetId();
    EXPECT_FALSE(cheat->IsOpen());
    // A queued key is only seen by the next tick, hence the Step before the check.
    engine.GetInput().QueueKey(eng::KeyCode::F1);
    Step();
    EXPECT_TRUE(cheat->IsOpen());
    Press(&MKTCheatCanvas::OnCLickReload);
    EXPECT_FALSE(cheat->IsOpen());
    EXPECT_EQ(engine.FindObjectsOfType<MKTCheatCanvas>(true).size(), 1u);
    EXPECT_EQ(engine.FindObjectOfType<MKTCheatCanvas>(true)->GetId(), id);
}

// Starts from 0.4 rather than 1, so a panel that simply reset the scale to 1 on closing would
// fail.
TEST_F(CheatPanelScene, OpeningFreezesTheGameAndClosingRestoresItsTimeScale) {
    eng::Time::SetTimeScale(0.4f);  // a run in its slow start
    Step();
    cheat->OnCLickToogle();
    Step();
    EXPECT_TRUE(cheat->IsOpen());
    EXPECT_EQ(eng::Time::TimeScale(), 0.0f);
    EXPECT_FLOAT_EQ(cheat->ts, 0.4f);
    // Taken once the scale is zero. Thirty more ticks then add nothing to game time, which is why
    // exact equality holds.
    const double frozenAt = engine.GetTime().time;
    Step(30);
    EXPECT_EQ(engine.GetTime().time, frozenAt);
    cheat->OnCLickToogle();
    EXPECT_FALSE(cheat->IsOpen());
    EXPECT_FLOAT_EQ(eng::Time::TimeScale(), 0.4f);
}

TEST_F(CheatPanelScene, JumpGoesToTheLevelBeforeTheNumberAndItsMapByTheCount) {
    const int maps = LevelManager::ins.Get()->MapCount();
    // With more than two maps, index 2 exists, and the wrapped case at the end lands on it.
    ASSERT_GT(maps, 2);
    struct Case {
        const char* text;
        int level;
    };
    // A typed 5 gives level index 4. Zero, negative, empty and unreadable text all end at 1, never
    // at index 0.
    const Case cases[] = {{"5", 4}, {"0", 1}, {"", 1}, {"-3", 1}, {"x7", 1}, {"", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Opening freezes the clock, so the checks below also prove that the jump closes the panel
        // and sets the scale back to 1.
        cheat->OnCLickToogle();
        Enter(c.text);
        Press(&MKTCheatCanvas::OnClickJumpToLevel);
        EXPECT_EQ(Record().level, c.level);
        EXPECT_EQ(Record().curLevelPrefabs, c.level % maps);
        EXPECT_EQ(LevelManager::ins.Get()->level, c.level % maps);  // the map loaded
        EXPECT_FALSE(cheat->IsOpen());
        EXPECT_EQ(eng::Time::TimeScale(), 1.0f);
    }
    // Past the last map it wraps round the list.
    cheat->OnCLickToogle();
    // With 10 maps, for example, this types 13: the level becomes 12 and the map 12 % 10 = 2.
    Enter(std::to_string(maps + 3));
    Press(&MKTCheatCanvas::OnClickJumpToLevel);
    EXPECT_EQ(Record().level, maps + 2);
    EXPECT_EQ(Record().curLevelPrefabs, 2);
}

TEST_F(CheatPanelScene, RecordEditsReplaceTheValueAndReadUnreadableTextAsZero) {
    Record().money = 500;
    struct Case {
        const char* name;
        std::function<void()> press;
        // Fetches the record anew on each call, so the check reads what the handler left there.
        std::function<int32_t()> value;
    };
    MKTCheatCanvas* c = cheat;
    const Case cases[] = {
        {"money", [c] { c->OnCLickAddMoney(); }, [this] { return Record().money; }},
        {"score", [c] { c->OnChangeInitScoreLevel(); }, [this] { return Record().playerScore; }},
        {"income", [c] { c->OnChangeIncomeLevel(); }, [this] { return Record().incomeMoneyValue; }},
        {"shield", [c] { c->OnClickChangeShieldLevel(); }, [this] { return Record().shieldLevel; }},
        {"power", [c] { c->OnClickChangePowerLevel(); }, [this] { return Record().boostLevel; }},
    };
    for (const Case& e : cases) {
        SCOPED_TRACE(e.name);
        Enter("250");
        e.press();
        EXPECT_EQ(e.value(), 250);
        // The field holds 250 at this point, so a zero shows that unreadable text overwrites it
        // rather than being ignored.
        Enter("abc");
        e.press();
        EXPECT_EQ(e.value(), 0);
    }
    EXPECT_EQ(MKTCheatCanvas::ReadWholeNumber(" 42 "), 42);
    EXPECT_EQ(MKTCheatCanvas::ReadWholeNumber("-7"), -7);
    // A fraction is refused as a whole, not cut to 4, and a number beyond the 32-bit range gives 0
    // instead of wrapping.
    EXPECT_EQ(MKTCheatCanvas::ReadWholeNumber("4.5"), 0);
    EXPECT_EQ(MKTCheatCanvas::ReadWholeNumber("99999999999"), 0);
}

TEST_F(CheatPanelScene, HidesEveryScreenAndOpensTheUpgradeOffer) {
    UIManager* ui = UIManager::ins.Get();
    // Switches the manager's own object, the parent state of the screens, and a second call
    // switches it back.
    cheat->OnClickToogleUI();
    EXPECT_FALSE(ui->gameObject()->IsActiveSelf());
    cheat->OnClickToogleUI();
    EXPECT_TRUE(ui->gameObject()->IsActiveSelf());
    cheat->OnClickUpgradeOffer();
    Step();
    EXPECT_TRUE(ui->IsUICanvasOpened(UICanvasID::UpgradePopup));
}

TEST_F(CheatPanelWithConsent, ThePrivacyPanelComesBackFromTheSettingsAndFromThePanel) {
    UIManager* ui = UIManager::ins.Get();
    auto* settings = ui->OpenUI<CanvasSetting>(UICanvasID::Setting);
    ASSERT_NE(settings, nullptr);
    Step();
    ASSERT_TRUE(settings->privacyButton.Get()->IsActiveInHierarchy());
    settings->OnClickPrivacyButton();
    Step();
    EXPECT_TRUE(Shown());
    EXPECT_FALSE(ui->IsUICanvasOpened(UICanvasID::Setting));  // its advert would cover the panel
    // Answering hides the panel again, so the last check can only pass through the tester panel's
    // own handler.
    CDPR_CCPA::Ins.Get()->Btn_Agree();
    EXPECT_FALSE(Shown());

    cheat->OnClickPrivacy();
    EXPECT_TRUE(Shown());
}

// Counterpart of the test above: withConsent keeps its default of false, and the button must stay
// hidden.
TEST_F(CheatPanelScene, TheSettingsHaveNoPrivacyButtonWithoutTheConsentScreen) {
    auto* settings = UIManager::ins.Get()->OpenUI<CanvasSetting>(UICanvasID::Setting);
    ASSERT_NE(settings, nullptr);
    Step();
    EXPECT_FALSE(settings->privacyButton.Get()->IsActiveInHierarchy());
}

}  // namespace
