/*
 * Runs the ball shop on top of the saved record: opening the screen fetches the record, draws each
 * ball button from its state and selects the ball in use. A selection sets the preview model, the
 * caption and the one action button that fits. Equipping and unlocking write the new state to the
 * record first and then redraw from it, so the record is the single source for what is shown.
 * Paging runs beside this in Update, which glides the scroll view towards curpage whenever the
 * pointer is not held.
 */
#include "screens/CanvasBallShop.h"

#include <algorithm>

#include "frame/AssetHolder.h"
#include "frame/DataManager.h"
#include "frame/EnumString.h"
#include "frame/GameConfigSO.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "player/PlayerCon.h"
#include "presentation/art/ArtLibrary.h"
#include "screens/ScreenOutside.h"
#include "screens/ShopItems.h"
#include "screens/ShopModelSpinner.h"
#include "screens/ShopPaging.h"
#include "screens/ShopStage.h"
#include "screens/UIManager.h"

using ShopItems::Config;
using ShopItems::Entry;
using ShopItems::SetActive;

// The preview stage is built once per shop and drawn into previewTexture, the texture the layout
// gave the preview image. The spinner needs the holder to have something to turn.
void CanvasBallShop::Awake() {
    modelHolder = ShopStage::Create("BallShopStage", previewTexture, 1, ShopStage::kBallFraming);
    if (ShopModelSpinner* s = spinner.Get()) s->modelHolder = modelHolder;
}

// Counterpart of Awake: the shop created the stage, so it also removes it.
void CanvasBallShop::OnDestroy() {
    ShopStage::Destroy(modelHolder);
}

void CanvasBallShop::OnOpenCanvas() {
    UICanvas::OnOpenCanvas();
    ShopStage::Show(modelHolder, true);
    // The arrow keys turn pages while this screen is open, so they must not move the pointer as
    // well; OnCloseCanvas gives them back.
    eng::Engine::Current().GetInput().keysMovePointer = false;
    Setup();
}

void CanvasBallShop::OnCloseCanvas() {
    UICanvas::OnCloseCanvas();
    ShopStage::Show(modelHolder, false);
    // Closing tolerates a missing engine, where opening takes one for granted.
    if (eng::Engine* engine = eng::Engine::CurrentOrNull())
        engine->GetInput().keysMovePointer = true;
}

// The switches over a ball's state rely on this: a missing record, a ball without an entry and a
// number outside the enum each come back as HardLock, so they need no default case.
BallState CanvasBallShop::StateOf(BallId ball) const {
    if (record == nullptr) return BallState::HardLock;
    const BallState state = record->ballState.Get(ball, BallState::HardLock);
    // An unknown number in a damaged record reads as not yet reachable.
    return EnumFromInt<BallState>(ToInt(state)) ? state : BallState::HardLock;
}

// Answers false without a record, so a true result also tells the caller that record can be used.
bool CanvasBallShop::IsNotified(BallId ball) const {
    if (record == nullptr) return false;
    const auto& list = record->notifyBall;
    return std::find(list.begin(), list.end(), ToInt(ball)) != list.end();
}

void CanvasBallShop::Setup() {
    curpage = 0;
    // Distance between two pages on the 0 to 1 scroll range: two pages give 1, three give 0.5. The
    // max keeps a single page from dividing by zero.
    percent = 1.0f / static_cast<float>(std::max(numOfPage - 1, 1));
    DataManager* data = DataManager::ins.Get();
    // Points into DataManager's own data, so what the shop writes lands directly in the game's
    // record. It is fetched again at each opening.
    record = data ? &data->gameData : nullptr;
    // Cleared so that the test at the end can tell whether the loop met a ball in use.
    curEquipButtonData = nullptr;
    for (const auto& badge : notiList) SetActive(badge, false);
    int unknown = 0;
    for (const auto& ref : buttonDataList) {
        ButtonData* button = ref.Get();
        if (button == nullptr) continue;
        // Reads the raw value, because StateOf would already have turned an unknown number into
        // HardLock.
        if (record && !EnumFromInt<BallState>(
                          ToInt(record->ballState.Get(button->ballId, BallState::HardLock))))
            ++unknown;
        // For the ball in use this also scrolls to its page and selects it.
        SetupItemButton(button);
        if (eng::Text* name = button->ballName.Get())
            name->text = EnumString::ToFormattedText(button->ballId);
    }
    int strays = 0;
    if (record)
        for (int32_t value : record->notifyBall) {
            // A negative value becomes huge in this cast, but the sign is tested first. With
            // eleven badges, 10 lights the last one, while -1 and 11 count as strays.
            const size_t i = static_cast<size_t>(value);
            if (value >= 0 && i < notiList.size())
                SetActive(notiList[i], true);
            else
                ++strays;
        }
    if (unknown > 0 || strays > 0)
        eng::Log::Warning("Ball shop: the record has " + std::to_string(unknown) +
                          " balls in an unknown state (shown as not reachable) and " +
                          std::to_string(strays) + " unknown new-ball notices (ignored)");
    // No ball in use (a damaged record): the first one is selected, nothing is marked equipped.
    if (curEquipButtonData.Get() == nullptr && !buttonDataList.empty()) {
        SetScrollPosition(0.0f);
        OnClickBallButton(buttonDataList.front().Get());
    }
}

// Draws one grid button from its recorded state. For the ball in use it does more: it takes over
// the selection and the page.
void CanvasBallShop::SetupItemButton(ButtonData* button) {
    const GameConfigSO* config = Config();
    // Padlock and icon are chosen apart by the flags, yet only HardLock sets both: a ball that is
    // reachable but not owned already shows its real icon and differs from an owned one by its
    // background.
    auto look = [&](const std::string& background, bool padlock, bool locked) {
        if (eng::Image* bg = button->background.Get()) bg->sprite = background;
        SetActive(button->lockIcon, padlock);
        if (eng::Image* icon = button->icon.Get())
            icon->sprite =
                config ? Entry(locked ? config->ballLockIconList : config->ballUnlockIconList,
                               button->ballId)
                       : "";
    };
    switch (StateOf(button->ballId)) {
        case BallState::HardLock:
            look(config ? config->buttonBallHarLockBG : "", true, true);
            break;
        case BallState::Lock:
            look(config ? config->buttonBallLockBG : "", false, false);
            break;
        case BallState::Unlock:
            look(config ? config->buttonBallUnlockBG : "", false, false);
            break;
        case BallState::Equiped: {
            look(config ? config->buttonBallEquipedBG : "", false, false);
            curEquipButtonData = button;
            int index = 0;
            // The page comes from the button's place in the list: index 9 gives 9 / 8 = page 1,
            // and with two pages the scroll position 1 * 1.0 = 1. Setting the position directly
            // makes the view jump there instead of gliding.
            for (size_t i = 0; i < buttonDataList.size(); ++i)
                if (buttonDataList[i].Get() == button) index = static_cast<int>(i);
            curpage = index / kButtonsPerPage;
            SetScrollPosition(percent * static_cast<float>(curpage));
            // Selecting does not call back into SetupItemButton, so this cannot loop. It does play
            // the click sound, also when the shop opens.
            OnClickBallButton(button);
            break;
        }
    }
}

void CanvasBallShop::OnClickBallButton(ButtonData* button) {
    if (button == nullptr) return;
    ScreenOutside::PlaySound(SoundType::StoreItemClick);
    curButtonData = button;
    const size_t index = static_cast<size_t>(ToInt(button->ballId));
    // Seen, but the value stays listed until its unlock button has been shown.
    if (IsNotified(button->ballId) && index < notiList.size()) SetActive(notiList[index], false);
    // SetupButton writes the hint for a HardLock ball but never clears it, so the previous ball's
    // hint has to go first.
    if (eng::Text* quote = quoteText.Get()) quote->text.clear();
    SetupButton(button);
    ChangeModel(button);
    if (eng::Text* text = itemText.Get()) text->text = EnumString::ToFormattedText(button->ballId);
}

void CanvasBallShop::ChangeModel(ButtonData* button) {
    eng::GameObject* holder = modelHolder.Get();
    if (holder == nullptr) return;
    // The old model goes before the checks below, so a ball without a model leaves the preview
    // empty instead of showing the ball selected before.
    if (eng::GameObject* old = model.Get()) eng::Destroy(old);
    model = nullptr;
    const GameConfigSO* config = Config();
    const size_t i = static_cast<size_t>(ToInt(button->ballId));
    if (config == nullptr || i >= config->playerBallUIList.size()) return;
    eng::GameObject* copy =
        eng::CreateGameObject(std::string(EnumName(button->ballId)), holder->transform());
    ArtLibrary::DressModel(*copy, config->playerBallUIList[i]);
    model = copy;
}

// Switches the three action buttons off and then at most one back on. A HardLock ball gets none,
// just the hint with its level.
void CanvasBallShop::SetupButton(ButtonData* button) {
    SetActive(EquipedButton, false);
    SetActive(EquipButton, false);
    SetActive(UnlockButton, false);
    switch (StateOf(button->ballId)) {
        case BallState::HardLock:
            if (eng::Text* quote = quoteText.Get())
                quote->text =
                    std::string(kUnlockHint) + std::to_string(GetUnlockLevel(button->ballId));
            break;
        case BallState::Lock:
            SetActive(UnlockButton, true);
            // The first showing of the unlock button uses up the notice: its badge lights and the
            // ball leaves the list, so the next selection finds no notice and turns the badge off.
            if (IsNotified(button->ballId)) {
                SetActive(unlockNotiGO, true);
                auto& list = record->notifyBall;
                // Every copy goes: a damaged list may hold one twice.
                list.erase(std::remove(list.begin(), list.end(), ToInt(button->ballId)),
                           list.end());
            } else {
                SetActive(unlockNotiGO, false);
            }
            break;
        case BallState::Unlock:
            SetActive(EquipButton, true);
            break;
        case BallState::Equiped:
            SetActive(EquipedButton, true);
            break;
    }
}

// Walks from the current unlock target to the wanted ball, adding each ball's gap to the base
// level. With target 2, base 10, gaps 5 and 6 and an extra of 1, ball 3 gives 10 + 5 = 15, then 15
// + 6 + 1 = 22, and the result is 23.
int CanvasBallShop::GetUnlockLevel(BallId ballId) const {
    if (record == nullptr) return 1;
    int t = ToInt(record->unlockTarget);
    int sum = record->baseUnlockLevel;
    const int wanted = ToInt(ballId);
    // The target is already past this ball, so no gap is left to add.
    if (t > wanted) return sum + 1;
    const int extra = static_cast<int32_t>(ScreenOutside::BaseBallAddictionUnlockGap());
    for (;;) {
        // The extra gap counts from ball 3 onwards; a ball without a recorded gap adds 0.
        sum += record->ballUnlockLevelGap.Get(static_cast<BallId>(t), 0) + (t < 3 ? 0 : extra);
        t += 1;
        if (t > wanted) return sum + 1;
    }
}

void CanvasBallShop::OnClickEquipButton() {
    ButtonData* selected = curButtonData.Get();
    if (selected == nullptr || record == nullptr) return;
    ScreenOutside::PlaySound(SoundType::SelectItem);
    ButtonData* previous = curEquipButtonData.Get();
    // The old ball is released before the new one is set. If both are the same ball, the second
    // write wins and it stays equipped.
    if (previous != nullptr) record->ballState.Set(previous->ballId, BallState::Unlock);
    record->ballState.Set(selected->ballId, BallState::Equiped);
    record->curBall = selected->ballId;
    if (previous != nullptr && previous != selected) {
        // The previous ball is redrawn first because SetupButton drives the shared action buttons:
        // it would leave EQUIP showing, and the calls for the selected ball then put EQUIPPED in
        // its place.
        SetupButton(previous);
        SetupItemButton(previous);
    }
    curEquipButtonData = selected;
    SetupButton(selected);
    SetupItemButton(selected);
    if (PlayerCon* player = PlayerCon::ins.Get()) player->ResetModel();
}

void CanvasBallShop::OnClickUnlockButton() {
    ButtonData* selected = curButtonData.Get();
    if (selected == nullptr) return;
    ScreenOutside::PlaySound(SoundType::NewItemUnlock);
    // The reward callback may run after the shop or the button is gone, so it holds references and
    // tests them.
    eng::Ref<CanvasBallShop> self = this;
    eng::Ref<ButtonData> ball = selected;
    ScreenOutside::ShowRewardedAd(
        "Unlock Ball " + std::string(EnumString::DisplayName(selected->ballId)),
        [self, ball] {
            CanvasBallShop* shop = self.Get();
            ButtonData* button = ball.Get();
            if (shop == nullptr || button == nullptr || shop->record == nullptr) return;
            // The state is checked again when the reward arrives: a ball that has become owned or
            // equipped meanwhile must not be set back to Unlock.
            if (shop->StateOf(button->ballId) != BallState::Lock) return;
            shop->record->ballState.Set(button->ballId, BallState::Unlock);
            shop->SetupButton(button);
            shop->SetupItemButton(button);
            // The selection may have moved on during the advert, and OnClickEquipButton equips
            // whatever is selected, so the rewarded ball is selected again first.
            shop->curButtonData = button;
            shop->OnClickEquipButton();
        },
        nullptr);
}

void CanvasBallShop::OnCLickExitButton() {
    ScreenOutside::PlaySound(SoundType::StoreClick);
    if (ScreenOutside::IsInterBallExit())
        ScreenOutside::ShowInterstitial("Ball shop exit", nullptr);
    if (UIManager* ui = UIManager::ins.Get()) {
        // Home is opened before this screen is closed.
        ui->OpenUI(UICanvasID::Home);
        ui->CloseUI(UICanvasID::BallShop);
    }
}

float CanvasBallShop::ScrollPosition() const {
    const eng::ScrollRect* scroll = scrollRect.Get();
    return scroll ? scroll->GetHorizontalNormalizedPosition() : 0.0f;
}

void CanvasBallShop::SetScrollPosition(float value) {
    if (eng::ScrollRect* scroll = scrollRect.Get()) scroll->SetHorizontalNormalizedPosition(value);
}

void CanvasBallShop::Check() {
    // Chooses the page to settle on from where the drag left the view; Update then glides there on
    // the following frames.
    curpage = ShopPaging::SnapPage(ScrollPosition(), percent, curpage, numOfPage, i1, i2);
}

void CanvasBallShop::Update() {
    const eng::Input& input = eng::Engine::Current().GetInput();
    if (input.GetKeyDown(eng::KeyCode::Escape)) {
        OnCLickExitButton();
        // The shop has just been closed, so the paging below is skipped.
        return;
    }
    // Keys and wheel add up to one step, so left and right pressed in the same frame cancel out. A
    // negative wheel delta means the next page.
    int step = 0;
    if (input.GetKeyDown(eng::KeyCode::LeftArrow)) step -= 1;
    if (input.GetKeyDown(eng::KeyCode::RightArrow)) step += 1;
    if (input.ScrollDelta() < 0) step += 1;
    if (input.ScrollDelta() > 0) step -= 1;
    if (step != 0) curpage = ShopPaging::StepPage(curpage, step, numOfPage);
    if (input.GetMouseButtonUp(0)) {
        // The release frame only picks the page. While the button is held neither branch runs,
        // which leaves the view to the drag; otherwise it glides towards curpage.
        Check();
    } else if (!input.GetMouseButton(0)) {
        SetScrollPosition(ShopPaging::Glide(ScrollPosition(), curpage, percent,
                                            eng::Time::DeltaTime(), lerpSpeed));
    }
}
