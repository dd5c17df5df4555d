/*
 * Runs a shop screen where characters sit in paged sections, are previewed as a model, equipped
 * when owned, and won by a random draw paid for with money or an ad. OnOpenCanvas points `record`
 * at the game data and Setup fills one section from it; taps go through OnClickItemButton, which
 * equips and previews. UnlockRandom draws from a page's locked buttons and ends in UnlockItem.
 * During a draw isUnlockRandom holds off paging, tabs, exit and further draws. Update glides the
 * view to `curpage`, so changing that number is enough to turn the page.
 */
#include "screens/CanvasAlphabetShop.h"

#include <algorithm>
#include <memory>

#include "frame/AssetHolder.h"
#include "frame/DataManager.h"
#include "frame/GameConfigSO.h"
#include "frame/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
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

// The stage made here belongs to this screen and is taken down in OnDestroy. The spinner shares
// the holder under which ChangeModel puts the preview.
void CanvasAlphabetShop::Awake() {
    modelHolder =
        ShopStage::Create("AlphabetShopStage", previewTexture, 0, ShopStage::kCharacterFraming);
    if (ShopModelSpinner* s = spinner.Get()) s->modelHolder = modelHolder;
}

void CanvasAlphabetShop::OnDestroy() {
    ShopStage::Destroy(modelHolder);
}

// Characters 0 to 25 are in section 0 and the rest of the enumeration in section 1. A number past
// the enumeration gives 2, which OnOpenCanvas catches as unknown when there are only two sections.
int CanvasAlphabetShop::GetCurrentSection() const {
    const int cur = record ? ToInt(record->curAplhabet) : 0;
    if (cur <= 25) return 0;
    if (cur < EnumCount<ItemId>()) return 1;
    return 2;
}

void CanvasAlphabetShop::OnOpenCanvas() {
    UICanvas::OnOpenCanvas();
    DataManager* data = DataManager::ins.Get();
    // Must be set before GetCurrentSection, which reads the equipped character from it and answers
    // 0 without a record.
    record = data ? &data->gameData : nullptr;
    ShopStage::Show(modelHolder, true);
    // The arrow keys turn pages here, so they must not move the pointer as well; OnCloseCanvas
    // gives them back.
    eng::Engine::Current().GetInput().keysMovePointer = false;
    int section = GetCurrentSection();
    if (section < 0 || section >= static_cast<int>(sectionList.size())) {
        // A damaged record: its character is none of ours. Show the letters; the first owned
        // character tapped becomes the equipped one.
        eng::Log::Warning("Alphabet shop: the record's character " +
                          std::to_string(record ? ToInt(record->curAplhabet) : -1) +
                          " is unknown; showing the letters");
        section = 0;
    }
    Setup(section);
    SetupSectionButton(section);
}

void CanvasAlphabetShop::OnCloseCanvas() {
    UICanvas::OnCloseCanvas();
    ShopStage::Show(modelHolder, false);
    // Closing may happen when the engine is already gone, hence the lookup that can return null.
    if (eng::Engine* engine = eng::Engine::CurrentOrNull())
        engine->GetInput().keysMovePointer = true;
}

void CanvasAlphabetShop::OnclickSectionButton(int i) {
    // Changing section during a draw would swap the button lists under it and clear
    // isUnlockRandom.
    if (isUnlockRandom || i < 0 || i >= static_cast<int>(sectionList.size())) return;
    Setup(i);
    SetupSectionButton(i);
}

ItemState CanvasAlphabetShop::StateOf(ItemId item) const {
    if (record == nullptr) return ItemState::Lock;
    const ItemState state = record->itemState.Get(item, ItemState::Lock);
    // An unknown number in a damaged record reads as locked.
    return EnumFromInt<ItemState>(ToInt(state)) ? state : ItemState::Lock;
}

// Rebuilds the grid for one section. The page step and the button list have to be in place before
// the loop, because ItemEquiped scrolls to its button's page through both of them.
void CanvasAlphabetShop::Setup(int sectionIndex) {
    if (sectionIndex < 0 || sectionIndex >= static_cast<int>(sectionList.size())) return;
    const Section& section = sectionList[static_cast<size_t>(sectionIndex)];
    curSection = sectionIndex;
    curpage = 0;
    // Scroll distance between two pages on the 0 to 1 scale: three pages give 0.5, so they rest at
    // 0, 0.5 and 1. A single page gives 1 instead of a division by zero.
    percent = 1.0f / static_cast<float>(std::max(section.numOfPage - 1, 1));
    SetScrollPosition(0.0f);
    isUnlockRandom = false;
    // Icon size differs by section; an index other than these two keeps the size set last.
    if (sectionIndex == 0) {
        iconWidth = 202.0f;
        iconHeight = 274.0f;
    } else if (sectionIndex == 1) {
        iconWidth = 202.0f;
        iconHeight = 202.0f;
    }
    if (eng::RectTransform* content = contentRect.Get())
        content->SetSizeDelta(
            {static_cast<float>(section.numOfPage) * kPageWidth, content->GetSizeDelta().y});
    pageList = section.pageList;
    buttonDataList = section.buttonDataList;

    SetActive(RaycastBlockPanel, false);
    // Hides the buttons of all sections first; the loop below shows only this section's again.
    for (const auto& go : totalButtonObjects) SetActive(go, false);
    // Stays hidden unless the loop meets the equipped character, so a section without it shows no
    // marker.
    if (eng::RectTransform* mark = selectMark.Get()) mark->gameObject()->SetActive(false);
    DataManager* data = DataManager::ins.Get();
    record = data ? &data->gameData : nullptr;

    int unknown = 0;
    for (size_t i = 0; i < buttonDataList.size(); ++i) {
        ButtonData* button = buttonDataList[i].Get();
        if (button == nullptr) continue;
        button->gameObject()->SetActive(true);
        // A button beyond the end of the id list keeps the id it already has.
        if (i < section.itemIdList.size()) button->itemId = section.itemIdList[i];
        // Read without StateOf, which would turn an unknown number into Lock and hide it from the
        // count.
        const ItemState raw =
            record ? record->itemState.Get(button->itemId, ItemState::Lock) : ItemState::Lock;
        if (!EnumFromInt<ItemState>(ToInt(raw))) ++unknown;
        switch (StateOf(button->itemId)) {
            case ItemState::Equiped:
                ItemEquiped(button);
                break;
            case ItemState::Unlock:
                ItemUnlock(button);
                break;
            case ItemState::Lock:
                ItemLock(button);
                break;
        }
        if (eng::RectTransform* icon = button->iconRect.Get())
            icon->SetSizeDelta({iconWidth, iconHeight});
    }
    if (unknown > 0)
        eng::Log::Warning("Alphabet shop: " + std::to_string(unknown) +
                          " characters have an unknown state in the record; shown as locked");
    UpdateMoneyText();
    UpdateBuyButtonState();
}

// The tab images and texts are matched by index. The unselected tabs take selectColor for their
// text, while the selected one takes it for its image and gets dark text.
void CanvasAlphabetShop::SetupSectionButton(int selected) {
    for (size_t i = 0; i < sectionButtonImage.size(); ++i) {
        const bool on = static_cast<int>(i) == selected;
        if (eng::Image* image = sectionButtonImage[i].Get()) {
            image->sprite = on ? sectionSelectedSprite : sectionUnselectSprite;
            image->color = on ? selectColor : unselectColor;
        }
        if (i < sectionButtontext.size())
            if (eng::Text* text = sectionButtontext[i].Get())
                text->color = on ? eng::Color{0.11f, 0.13f, 0.22f, 1.0f} : selectColor;
    }
}

// Changes only the look, not the record. Without a config the sprites are cleared.
void CanvasAlphabetShop::ItemLock(ButtonData* button) {
    const GameConfigSO* config = Config();
    if (eng::Image* bg = button->background.Get())
        bg->sprite = config ? config->buttonLockBackground : "";
    SetActive(button->lockIcon, true);
    if (eng::Image* icon = button->icon.Get())
        icon->sprite = config ? Entry(config->alphabetLockIconList, button->itemId) : "";
}

// Serves equipped buttons too, as they differ from owned ones only by the marker.
void CanvasAlphabetShop::ItemUnlock(ButtonData* button) {
    const GameConfigSO* config = Config();
    if (eng::Image* bg = button->background.Get())
        bg->sprite = config ? config->buttonUnlockBackground : "";
    SetActive(button->lockIcon, false);
    if (eng::Image* icon = button->icon.Get())
        icon->sprite = config ? Entry(config->alphabetUnlockIconList, button->itemId) : "";
}

// Runs while Setup fills the grid. It also writes the character back as the current one, so a
// record whose current character disagrees with the item states follows the states.
void CanvasAlphabetShop::ItemEquiped(ButtonData* button) {
    SetMark(button);
    ItemUnlock(button);
    // Here this only sets the caption and the preview: the state is already Equiped, so CheckEquip
    // returns at once.
    OnClickItemButton(button);
    SwitchPageToCurrentButton(button);
    curSelectButtonData = button;
    if (eng::RectTransform* mark = selectMark.Get()) mark->gameObject()->SetActive(true);
    if (record) record->curAplhabet = button->itemId;
    if (PlayerCon* player = PlayerCon::ins.Get()) player->ResetModel();
}

// A tap on a locked button still previews its model; CheckEquip lets only an owned one become
// equipped.
void CanvasAlphabetShop::OnClickItemButton(ButtonData* button) {
    if (button == nullptr) return;
    ScreenOutside::PlaySound(SoundType::StoreItemClick);
    curButtonData = button;
    if (eng::Text* text = itemText.Get())
        text->text = std::string(EnumName(button->itemId)) + " alphabet";
    CheckEquip(button);
    ChangeModel(button);
}

// Keeps one character equipped at a time. With A equipped and B owned, tapping B sets A to Unlock,
// then B to Equiped and current.
void CanvasAlphabetShop::CheckEquip(ButtonData* button) {
    if (record == nullptr || StateOf(button->itemId) != ItemState::Unlock) return;
    // The equipped one goes back to owned (a damaged record's unknown character has no entry).
    if (EnumFromInt<ItemId>(ToInt(record->curAplhabet)) &&
        record->itemState.ContainsKey(record->curAplhabet))
        record->itemState.Set(record->curAplhabet, ItemState::Unlock);
    curSelectButtonData = button;
    // Has to follow the step that frees the old one: if the record already names this character as
    // current, the reverse order would leave it merely owned.
    record->itemState.Set(button->itemId, ItemState::Equiped);
    record->curAplhabet = button->itemId;
    SetMark(button);
    if (eng::RectTransform* mark = selectMark.Get()) mark->gameObject()->SetActive(true);
    if (PlayerCon* player = PlayerCon::ins.Get()) player->ResetModel();
}

void CanvasAlphabetShop::ChangeModel(ButtonData* button) {
    eng::GameObject* holder = modelHolder.Get();
    if (holder == nullptr) return;
    const std::string name(EnumName(button->itemId));
    // Already showing it (an equipped button is selected and previewed in one go).
    if (eng::GameObject* shown = model.Get(); shown != nullptr && shown->GetName() == name) return;
    if (eng::GameObject* old = model.Get()) eng::Destroy(old);
    // Cleared at once, so that the early return below leaves no reference to the destroyed model.
    model = nullptr;
    const GameConfigSO* config = Config();
    // A negative id becomes a huge index here and fails the size test below.
    const size_t i = static_cast<size_t>(ToInt(button->itemId));
    if (config == nullptr || i >= config->alphabetUIList.size()) return;
    // The copy is named after its character, and the test at the top relies on that name to tell
    // what is on show.
    eng::GameObject* copy = eng::CreateGameObject(name, holder->transform());
    ArtLibrary::DressModel(*copy, config->alphabetUIList[i]);
    model = copy;
}

// Moves the single marker under the button and centres it on its anchor. It does not make the
// marker visible; callers do that where needed.
void CanvasAlphabetShop::SetMark(ButtonData* button) {
    eng::RectTransform* mark = selectMark.Get();
    eng::RectTransform* rect = button ? button->rectTransform.Get() : nullptr;
    if (mark == nullptr || rect == nullptr) return;
    mark->transform()->SetParent(rect->transform(), false);
    mark->SetAnchoredPosition({0, 0});
}

int CanvasAlphabetShop::IndexOf(const ButtonData* button) const {
    for (size_t i = 0; i < buttonDataList.size(); ++i)
        if (buttonDataList[i].Get() == button) return static_cast<int>(i);
    return -1;
}

// Needs the buttons listed page by page with kButtonsPerPage on each: the integer division then
// gives the page. With three pages, page 2 scrolls to 0.5 * 2 = 1, the right end.
void CanvasAlphabetShop::SwitchPageToCurrentButton(ButtonData* button) {
    const int index = IndexOf(button);
    if (index < 0) return;
    curpage = index / kButtonsPerPage;
    SetScrollPosition(percent * static_cast<float>(curpage));
}

// Looks at the current section only, so a fully owned section has nothing to draw even if another
// still does.
bool CanvasAlphabetShop::CheckUnlockable() const {
    for (const auto& ref : buttonDataList)
        if (const ButtonData* b = ref.Get(); b && StateOf(b->itemId) == ItemState::Lock)
            return true;
    return false;
}

// Both button groups need something locked in the section, but only the first also depends on
// money. The notice follows money alone.
void CanvasAlphabetShop::UpdateBuyButtonState() {
    const bool unlockable = CheckUnlockable();
    if (eng::CanvasGroup* g = canvasGroup1.Get()) g->interactable = unlockable;
    if (eng::CanvasGroup* g = canvasGroup2.Get()) g->interactable = unlockable;
    SetActive(AlphaNotify, true);
    if (record == nullptr || record->money < kUnlockCost) {
        if (eng::CanvasGroup* g = canvasGroup1.Get()) g->interactable = false;
        SetActive(AlphaNotify, false);
    }
}

void CanvasAlphabetShop::UpdateMoneyText() {
    if (eng::Text* text = moneyText.Get(); text && record)
        text->text = std::to_string(record->money);
}

void CanvasAlphabetShop::OnClickUnlockRandomCash() {
    ScreenOutside::PlaySound(SoundType::StoreClick);
    // The price must be beaten, not met; and nothing is charged when there is nothing to win.
    if (record == nullptr || record->money <= kUnlockCost || isUnlockRandom || !CheckUnlockable())
        return;
    // Charged before the draw, because a draw with one candidate finishes inside UnlockRandom and
    // refreshes the buy buttons from the money left.
    record->money -= kUnlockCost;
    UnlockRandom();
    UpdateMoneyText();
    ScreenOutside::UnlockAlphaEvent(false, record->money);
}

void CanvasAlphabetShop::OnClickUnlockRandomAds() {
    ScreenOutside::PlaySound(SoundType::StoreClick);
    if (isUnlockRandom) return;
    // The callback may come after this screen is destroyed, so it holds a Ref and checks it
    // instead of capturing `this`.
    eng::Ref<CanvasAlphabetShop> self = this;
    ScreenOutside::ShowRewardedAd(
        "AlphabetShop Random",
        [self] {
            CanvasAlphabetShop* shop = self.Get();
            // Tested again, as another draw may have begun while the ad was showing.
            if (shop == nullptr || shop->isUnlockRandom) return;
            shop->UnlockRandom();
            ScreenOutside::UnlockAlphaEvent(true, shop->record ? shop->record->money : 0);
        },
        nullptr);
}

void CanvasAlphabetShop::OnClickExitButton() {
    if (isUnlockRandom) return;
    ScreenOutside::PlaySound(SoundType::StoreClick);
    if (ScreenOutside::IsInterAlphabetExit())
        ScreenOutside::ShowInterstitial("Alphabet shop exit", nullptr);
    if (UIManager* ui = UIManager::ins.Get()) {
        ui->OpenUI(UICanvasID::Home);
        ui->CloseUI(UICanvasID::AlphabetShop);
    }
}

// Goes to the page of the section's first locked button, counted from the start, which may lie
// before the current page. Only the number changes; Update moves the view.
void CanvasAlphabetShop::ChangeToNextPage() {
    for (size_t i = 0; i < buttonDataList.size(); ++i)
        if (const ButtonData* b = buttonDataList[i].Get();
            b && StateOf(b->itemId) == ItemState::Lock) {
            curpage = static_cast<int>(i) / kButtonsPerPage;
            return;
        }
}

void CanvasAlphabetShop::UnlockRandom() {
    // Nothing locked in the section: nothing to draw (the buttons are off then anyway).
    if (!CheckUnlockable()) return;
    isUnlockRandom = true;
    // The first try uses the page in view. If nothing is locked there, ChangeToNextPage picks a
    // page that has a locked button and the second try draws from it.
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::vector<eng::Ref<ButtonData>> candidates;
        if (curpage >= 0 && curpage < static_cast<int>(pageList.size()))
            for (const auto& ref : pageList[static_cast<size_t>(curpage)].buttonDataList)
                if (const ButtonData* b = ref.Get(); b && StateOf(b->itemId) == ItemState::Lock)
                    candidates.push_back(ref);
        // Two or more candidates get the running marker; a single one leaves nothing to choose and
        // is unlocked directly.
        if (candidates.size() >= 2) {
            const int num = static_cast<int>(candidates.size()) + kExtraMarkSteps;
            StartRandomMark(std::move(candidates), num, kMarkDelay);
            return;
        }
        if (candidates.size() == 1) {
            UnlockItem(candidates[0].Get());
            SwitchPageToCurrentButton(candidates[0].Get());
            return;
        }
        ChangeToNextPage();
    }
    // Reached when neither try found a candidate; without this reset the screen would go on
    // ignoring taps and keys.
    isUnlockRandom = false;
}

void CanvasAlphabetShop::StartRandomMark(std::vector<eng::Ref<ButtonData>> candidates, int num,
                                         float delay) {
    // Shared by the repeated calls of the loop step, which go on after StartRandomMark has
    // returned.
    struct MarkState {
        std::vector<eng::Ref<ButtonData>> l;
        int num = 0;
        float delay = 0;
        int i = 0;
        bool marking = false;
    };
    auto st = std::make_shared<MarkState>();
    st->l = std::move(candidates);
    st->num = num;
    st->delay = delay;
    eng::Ref<CanvasAlphabetShop> self = this;
    SetActive(RaycastBlockPanel, true);
    if (eng::RectTransform* mark = selectMark.Get()) mark->gameObject()->SetActive(true);
    // Otherwise the winner of the previous draw would count as the last pick, be put back among
    // the candidates and could be won again.
    curRandomButton = nullptr;
    auto routine =
        eng::Routines::Sequence()
            .Loop([self, st]() -> std::optional<eng::Yield> {
                CanvasAlphabetShop* shop = self.Get();
                if (shop == nullptr) return std::nullopt;
                // Each call first finishes the step whose wait has just ended, then picks the next
                // button and asks for a new wait. An empty result ends the loop.
                if (st->marking) {
                    // The wait of this step is over: the marker lands.
                    st->marking = false;
                    shop->SetMark(shop->curRandomButton.Get());
                    ScreenOutside::PlaySound(SoundType::StoreItemClick);
                    ++st->i;
                }
                // After `num` landings the button marked last is the winner. With two or more
                // candidates the list does not run empty, since the previous pick returns to it.
                if (st->i >= st->num || st->l.empty()) return std::nullopt;
                shop->lastRandomButton = shop->curRandomButton;
                const int pick = eng::Random::Range(0, static_cast<int>(st->l.size()));
                shop->curRandomButton = st->l[static_cast<size_t>(pick)];
                st->l.erase(st->l.begin() + pick);
                // Back in the draw only after the next pick: never marked twice in a row.
                if (shop->lastRandomButton.Get() != nullptr)
                    st->l.push_back(shop->lastRandomButton);
                st->marking = true;
                // The wait grows with each step, so the marker slows down: with num = 5 the added
                // part is 0, then 1/5, up to 4/5 of the delay.
                return eng::Yield::Seconds(st->delay * static_cast<float>(st->i) /
                                               static_cast<float>(st->num) +
                                           kMarkMinWait);
            })
            .Do([self] {
                CanvasAlphabetShop* shop = self.Get();
                if (shop == nullptr) return;
                ButtonData* won = shop->curRandomButton.Get();
                // Also called when nothing was picked, since UnlockItem then still clears
                // isUnlockRandom.
                shop->UnlockItem(won);
                ScreenOutside::PlaySound(SoundType::NewItemUnlock);
                SetActive(shop->RaycastBlockPanel, false);
                if (won != nullptr)
                    ScreenOutside::UnlockCharacterEvent(std::string(EnumName(won->itemId)));
            });
    // The routine can run on the GameManager and so outlast this screen, which is why its steps
    // check `self`.
    if (GameManager* gm = GameManager::ins.Get())
        gm->PLayCoroutine(routine);
    else
        StartRoutine(routine);
}

// Ends a draw. Both ways out clear isUnlockRandom, or the shop would stay blocked.
void CanvasAlphabetShop::UnlockItem(ButtonData* button) {
    if (button == nullptr || record == nullptr) {
        isUnlockRandom = false;
        return;
    }
    record->itemState.Set(button->itemId, ItemState::Unlock);
    ItemUnlock(button);
    // The state is now Unlock, so this tap goes on to equip the new character at once; it must
    // come after the record is changed.
    OnClickItemButton(button);
    UpdateBuyButtonState();
    isUnlockRandom = false;
}

int CanvasAlphabetShop::NumOfPage() const {
    if (curSection < 0 || curSection >= static_cast<int>(sectionList.size())) return 1;
    return sectionList[static_cast<size_t>(curSection)].numOfPage;
}

float CanvasAlphabetShop::ScrollPosition() const {
    const eng::ScrollRect* scroll = scrollRect.Get();
    return scroll ? scroll->GetHorizontalNormalizedPosition() : 0.0f;
}

void CanvasAlphabetShop::SetScrollPosition(float value) {
    if (eng::ScrollRect* scroll = scrollRect.Get()) scroll->SetHorizontalNormalizedPosition(value);
}

// Takes the page from where a drag left the view. During a draw the page must stay the one being
// drawn from.
void CanvasAlphabetShop::Check() {
    if (isUnlockRandom) return;
    curpage = ShopPaging::SnapPage(ScrollPosition(), percent, curpage, NumOfPage(), i1, i2);
}

void CanvasAlphabetShop::Update() {
    const eng::Input& input = eng::Engine::Current().GetInput();
    if (!isUnlockRandom) {
        if (input.GetKeyDown(eng::KeyCode::Escape)) {
            OnClickExitButton();
            return;
        }
        // Keys and wheel add up, so left and right pressed together cancel out.
        int step = 0;
        if (input.GetKeyDown(eng::KeyCode::LeftArrow)) step -= 1;
        if (input.GetKeyDown(eng::KeyCode::RightArrow)) step += 1;
        // The wheel turned towards the player pages forward, as it scrolls a list down.
        if (input.ScrollDelta() < 0) step += 1;
        if (input.ScrollDelta() > 0) step -= 1;
        if (step != 0) curpage = ShopPaging::StepPage(curpage, step, NumOfPage());
    }
    // On release the nearest page is settled first. While the button is held nothing is written,
    // leaving the view to the drag; in other frames it glides to the current page, also during a
    // draw.
    if (input.GetMouseButtonUp(0)) {
        Check();
    } else if (!input.GetMouseButton(0)) {
        SetScrollPosition(ShopPaging::Glide(ScrollPosition(), curpage, percent,
                                            eng::Time::DeltaTime(), lerpSpeed));
    }
}
