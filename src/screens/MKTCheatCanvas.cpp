/*
 * Builds the tester panel and carries out its buttons. Create lays out a number field and a table
 * of buttons, each bound to a method of the component. The edit methods read the field through
 * InputNumber and write straight into the live progress record; jumping and reloading also ask
 * GameManager to reload the level and then close the panel. OnCLickToogle opens and closes the
 * panel and owns the time scale: it saves the scale on opening and puts it back on closing, so the
 * panel should be shown and hidden through it.
 */
#include "screens/MKTCheatCanvas.h"

#include <charconv>

#include "frame/DataManager.h"
#include "frame/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "screens/UIManager.h"
#include "screens/UiBuild.h"
#include "screens/UiStyle.h"
#include "services/CDPR_CCPA.h"
#include "track/LevelManager.h"

namespace {

// Over every screen, the consent panel and the flash overlay included.
constexpr int kOrderCheat = 120;

// Points into the live data, so writing through it changes the record in place. Null when there is
// no DataManager, which callers have to check.
GameData* Record() {
    DataManager* data = DataManager::ins.Get();
    return data ? &data->gameData : nullptr;
}

void Reload() {
    if (GameManager* gm = GameManager::ins.Get()) gm->ReloadLevel();
}

}  // namespace

void MKTCheatCanvas::Awake() {
    eng::DontDestroyOnLoad(gameObject());
}

// The component sits on the root, not on the panel it hides, so the key still works while the
// panel is closed.
void MKTCheatCanvas::Update() {
    if (eng::Engine::Current().GetInput().GetKeyDown(eng::KeyCode::F1)) OnCLickToogle();
}

// Spaces and tabs around the number are dropped, and the rest must be a number to its last
// character: " +12 " gives 12, while "12a", a lone "+" and a value too large for an int give 0.
int MKTCheatCanvas::ReadWholeNumber(const std::string& text) {
    size_t first = text.find_first_not_of(" \t");
    size_t last = text.find_last_not_of(" \t");
    if (first == std::string::npos) return 0;
    const char* begin = text.data() + first;
    const char* end = text.data() + last + 1;
    // from_chars accepts a minus sign but not a plus, so the plus is skipped by hand.
    if (*begin == '+') ++begin;
    int value = 0;
    const auto [at, error] = std::from_chars(begin, end, value);
    return error == std::errc() && at == end ? value : 0;
}

// A missing field also reads as 0, so callers cannot tell it from a typed 0 or from text that is
// not a number.
int MKTCheatCanvas::InputNumber() const {
    const eng::InputField* field = inputField.Get();
    return field ? ReadWholeNumber(field->GetText()) : 0;
}

bool MKTCheatCanvas::IsOpen() const {
    const eng::GameObject* panel = cheatPanel.Get();
    return panel && panel->IsActiveSelf();
}

void MKTCheatCanvas::OnCLickToogle() {
    eng::GameObject* panel = cheatPanel.Get();
    if (panel == nullptr) return;
    panel->SetActive(!panel->IsActiveSelf());
    // Tested after the flip, so inactive here means the panel has just been closed.
    if (!panel->IsActiveSelf()) {
        eng::Time::SetTimeScale(ts);
    } else {
        // Read before the freeze, or closing would restore 0. A game running at 0.5 gets 0.5 back.
        ts = eng::Time::TimeScale();
        eng::Time::SetTimeScale(0.0f);
    }
}

// Switches the object that holds UIManager; this panel has a root of its own and stays visible.
void MKTCheatCanvas::OnClickToogleUI() {
    if (UIManager* ui = UIManager::ins.Get()) {
        eng::GameObject* screens = ui->gameObject();
        screens->SetActive(!screens->IsActiveSelf());
    }
}

void MKTCheatCanvas::OnClickJumpToLevel() {
    int index = InputNumber() - 1;
    if (index < 0) index = 1;
    GameData* record = Record();
    const LevelManager* levels = LevelManager::ins.Get();
    const int maps = levels ? levels->MapCount() : 0;
    // Levels are typed from 1 and stored from 0, and the map repeats when the list runs out: with
    // 5 maps, typing 12 stores level 11 and map 11 % 5 = 1. The check on maps also prevents a
    // division by zero.
    if (record != nullptr && maps > 0) {
        record->curLevelPrefabs = index % maps;
        record->level = index;
    } else {
        eng::Log::Warning("No level to jump to: the record or the level list is missing");
    }
    Reload();
    OnCLickToogle();
}

// Replaces the amount instead of adding to it: typing 50 leaves 50, whatever was there before.
void MKTCheatCanvas::OnCLickAddMoney() {
    if (GameData* r = Record()) r->money = InputNumber();
}

void MKTCheatCanvas::OnChangeInitScoreLevel() {
    if (GameData* r = Record()) r->playerScore = InputNumber();
}

void MKTCheatCanvas::OnChangeIncomeLevel() {
    if (GameData* r = Record()) r->incomeMoneyValue = InputNumber();
}

void MKTCheatCanvas::OnClickChangeShieldLevel() {
    if (GameData* r = Record()) r->shieldLevel = InputNumber();
}

void MKTCheatCanvas::OnClickChangePowerLevel() {
    if (GameData* r = Record()) r->boostLevel = InputNumber();
}

void MKTCheatCanvas::OnCLickReload() {
    Reload();
    OnCLickToogle();
}

// Leaves this panel open, so the offer appears beneath it with the time scale still at 0 until the
// panel is closed.
void MKTCheatCanvas::OnClickUpgradeOffer() {
    if (UIManager* ui = UIManager::ins.Get()) ui->OpenUI(UICanvasID::UpgradePopup);
}

void MKTCheatCanvas::OnClickPrivacy() {
    if (CDPR_CCPA* consent = CDPR_CCPA::Ins.Get())
        consent->ShowAgain();
    else
        eng::Log::Warning("This game has no privacy panel");
}

MKTCheatCanvas* MKTCheatCanvas::Create() {
    eng::GameObject& root = *eng::CreateGameObject("MKTCheatCanvas");
    UiBuild::ScreenRoot(root, kOrderCheat);
    auto* cheat = root.AddComponent<MKTCheatCanvas>();
    eng::Ref<MKTCheatCanvas> self = cheat;

    eng::GameObject& panel = *UiBuild::Fill(root, "CheatPanel")->gameObject();
    UiBuild::Picture(panel, "", UiStyle::kDim, true);
    cheat->cheatPanel = &panel;
    UiBuild::LabelNode(panel, "Title", "Tester panel", {0, 760}, {900, 110}, UiStyle::kTextLarge);

    eng::GameObject& field =
        *UiBuild::Node(panel, "InputField", {0, 600}, {700, 120})->gameObject();
    auto* input = field.AddComponent<eng::InputField>();
    input->targetGraphic = UiBuild::Picture(field, "", UiStyle::kPanelLight, true);
    input->textComponent = UiBuild::LabelNode(field, "Text", "", {0, 0}, {660, 110},
                                              UiStyle::kTextBody, UiStyle::kInk);
    input->placeholder = UiBuild::LabelNode(field, "Placeholder", "Number", {0, 0}, {660, 110},
                                            UiStyle::kTextBody, UiStyle::kButtonGrey);
    // Ten characters are enough for the largest int, 2147483647; a larger ten-digit number still
    // fits the field but reads as 0.
    input->characterLimit = 10;
    cheat->inputField = input;

    // One button: node name, caption, the method it calls and its colour. A new row in the table
    // is enough to add a button; its place in the table sets its place on the panel.
    struct Entry {
        const char* name;
        const char* caption;
        void (MKTCheatCanvas::*action)();
        eng::Color color;
    };
    const Entry entries[] = {
        {"JumpButton", "Jump to level", &MKTCheatCanvas::OnClickJumpToLevel, UiStyle::kButtonGreen},
        {"MoneyButton", "Set money", &MKTCheatCanvas::OnCLickAddMoney, UiStyle::kButtonOrange},
        {"ScoreButton", "Start score", &MKTCheatCanvas::OnChangeInitScoreLevel,
         UiStyle::kButtonBlue},
        {"IncomeButton", "Income", &MKTCheatCanvas::OnChangeIncomeLevel, UiStyle::kButtonBlue},
        {"ShieldButton", "Shield level", &MKTCheatCanvas::OnClickChangeShieldLevel,
         UiStyle::kButtonBlue},
        {"PowerButton", "Power level", &MKTCheatCanvas::OnClickChangePowerLevel,
         UiStyle::kButtonBlue},
        {"ReloadButton", "Reload level", &MKTCheatCanvas::OnCLickReload, UiStyle::kButtonPurple},
        {"ToggleUIButton", "Hide/show screens", &MKTCheatCanvas::OnClickToogleUI,
         UiStyle::kButtonPurple},
        {"UpgradeOfferButton", "Upgrade offer", &MKTCheatCanvas::OnClickUpgradeOffer,
         UiStyle::kButtonOrange},
        {"PrivacyButton", "Privacy panel", &MKTCheatCanvas::OnClickPrivacy, UiStyle::kButtonGrey},
        {"CloseButton", "Close", &MKTCheatCanvas::OnCLickToogle, UiStyle::kAlert},
    };
    // Two columns of buttons under the field.
    for (size_t i = 0; i < std::size(entries); ++i) {
        const Entry& e = entries[i];
        const float x = i % 2 == 0 ? -230.0f : 230.0f;
        // The integer division gives two entries the same row: entry 4 lands on the left at 420 -
        // 170 * 2 = 80, entry 5 beside it on the right.
        const float y = 420.0f - 170.0f * static_cast<float>(i / 2);
        eng::Button* button =
            UiBuild::ButtonNode(panel, e.name, "button_round", {x, y}, {430, 140}, e.color);
        UiBuild::Label(*button->gameObject(), e.caption, UiStyle::kTextSmall);
        // The method pointer is copied into the listener, because the table is local and gone once
        // Create returns.
        button->onClick.AddListener([self, f = e.action] {
            if (MKTCheatCanvas* c = self.Get()) (c->*f)();
        });
    }
    // Hidden directly and not through OnCLickToogle, which would set the time scale.
    panel.SetActive(false);
    return cheat;
}
