/*
 * Runs the upgrade popup, which offers a shield and a power level before the end screen. Opening
 * schedules the no-thanks button and sets up both offers from the live record; each offer is a
 * free first claim, a purchase, or an advert worth two levels. Claims and purchases keep the popup
 * open and refresh both offers, while the advert and the no-thanks button lead to the end screen.
 * The isLeaving flag is shared by these paths, so that a late callback or second tap does not
 * grant or leave again.
 */
#include "screens/CanvasUpgradePopup.h"

#include <string>

#include "frame/CalculateUpgradeCost.h"
#include "frame/DataManager.h"
#include "frame/Variables.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "screens/ScreenOutside.h"
#include "screens/UIManager.h"
#include "screens/UiBuild.h"
#include "screens/UiStyle.h"

namespace {

// Points into the data manager's own data, so writes through it change the live record. It is
// looked up again in each callback and not kept across an advert.
GameData* Record() {
    DataManager* data = DataManager::ins.Get();
    return data ? &data->gameData : nullptr;
}

void SetActive(const eng::Ref<eng::GameObject>& ref, bool active) {
    if (eng::GameObject* go = ref.Get()) go->SetActive(active);
}

void SetText(const eng::Ref<eng::Text>& ref, const std::string& text) {
    if (eng::Text* t = ref.Get()) t->text = text;
}

}  // namespace

void CanvasUpgradePopup::OnOpenCanvas() {
    UICanvas::OnOpenCanvas();
    Setup();
}

void CanvasUpgradePopup::Setup() {
    // The popup can be opened again after it led to the end screen; with the flag still set, its
    // buttons would ignore taps.
    isLeaving = false;
    SetActive(noThanksButton, false);
    // Not cancelled on close: the reveal only touches this popup while it still exists.
    eng::Ref<CanvasUpgradePopup> self = this;
    ScreenOutside::Schedule(
        Variables::TIMER_DELAY_NO_THANK_BUTTON_APPEAR,
        [self] {
            if (CanvasUpgradePopup* p = self.Get()) SetActive(p->noThanksButton, true);
        },
        this);
    if (UIManager* ui = UIManager::ins.Get()) ui->CloseUI(UICanvasID::GamePlay);
    if (GameData* record = Record()) SetText(moneyText, std::to_string(record->money));
    // Power comes last, but the order does not matter to the prices, since each offer keeps its
    // cost in its own field.
    SetupOffer(Offer::Shield);
    SetupOffer(Offer::Power);
}

// Chooses what one button shows from the level and the money. Level 0 is tested first, so the
// first claim is offered even to a player with no money. With a cost of 150, 150 coins show the
// price and 149 show the advert offer.
void CanvasUpgradePopup::SetupOffer(Offer offer) {
    GameData* record = Record();
    if (record == nullptr) return;
    const bool isShield = offer == Offer::Shield;
    i = isShield ? record->shieldLevel : record->boostLevel;
    // Stored as well as shown, so that OfferClick charges the price the player saw.
    const int cost =
        isShield ? CalculateUpgradeCost::GetShieldCost(i) : CalculateUpgradeCost::GetBoosterCost(i);
    (isShield ? shieldCost : powerCost) = cost;
    SetText(isShield ? shieldLevelText : powerLevelText, "level " + std::to_string(i));
    const eng::Ref<eng::GameObject>& costObject = isShield ? shieldCostObject : powerCostObject;
    const eng::Ref<eng::GameObject>& freeObject = isShield ? shieldFreeObject : powerFreeObject;
    const eng::Ref<eng::Text>& costText = isShield ? shieldCostText : powerCostText;
    if (i == 0) {
        SetActive(costObject, true);
        SetText(costText, "claim");
        SetActive(freeObject, false);
    } else if (record->money >= cost) {
        SetActive(costObject, true);
        SetText(costText, std::to_string(cost) + " $");
        SetActive(freeObject, false);
    } else {
        // The price and the advert label share one place on the button, so each branch switches
        // both objects.
        SetActive(costObject, false);
        SetActive(freeObject, true);
    }
}

void CanvasUpgradePopup::OnClickShieldButton() {
    OfferClick(Offer::Shield);
}

void CanvasUpgradePopup::OnClickPowerButton() {
    OfferClick(Offer::Power);
}

// Repeats the choice SetupOffer made, in the same order: claim, pay, then advert. The two must
// stay in step, or a button would do something other than what it shows.
void CanvasUpgradePopup::OfferClick(Offer offer) {
    GameData* record = Record();
    if (record == nullptr || isLeaving) return;
    ScreenOutside::PlaySound(SoundType::NewItemUnlock);
    ScreenOutside::MakeVibrate(eng::HapticTypes::HeavyImpact);
    const bool isShield = offer == Offer::Shield;
    // A reference, so the changes below go straight into the record.
    int32_t& level = isShield ? record->shieldLevel : record->boostLevel;
    const int cost = isShield ? shieldCost : powerCost;
    if (level == 0) {
        // The first level costs nothing and sends no upgrade event.
        level = 1;
        SetupOffer(Offer::Shield);
        SetupOffer(Offer::Power);
        return;
    }
    // The test keeps the money from going below zero; paying the exact amount is allowed and
    // leaves 0.
    if (record->money >= cost) {
        record->money -= cost;
        level += 1;
        SetText(moneyText, std::to_string(record->money));
        // Both offers are refreshed because they share the money. With 300 coins, a shield at 200
        // and power at 150, buying the shield leaves 100, and the power button turns to the
        // advert.
        SetupOffer(Offer::Shield);
        SetupOffer(Offer::Power);
        ScreenOutside::UpgradeEvent(isShield ? "shield" : "power", level);
        return;
    }
    eng::Ref<CanvasUpgradePopup> self = this;
    ScreenOutside::ShowRewardedAd(
        isShield ? "Upgrade Shield" : "Upgrade power",
        [self, isShield] {
            CanvasUpgradePopup* p = self.Get();
            GameData* r = Record();
            // The player may have left through the no-thanks button in the meantime; then nothing
            // is granted and the end screen is not opened a second time.
            if (p == nullptr || r == nullptr || p->isLeaving) return;
            // Refers to the record, not to the popup, so it can still be read for the event after
            // GoToEndScreen has closed the screens.
            int32_t& granted = isShield ? r->shieldLevel : r->boostLevel;
            // The advert gives two levels where a purchase gives one: level 3 becomes 5. This
            // matches the "+2" on the button.
            granted += 2;
            p->GoToEndScreen();
            ScreenOutside::UpgradeEvent(isShield ? "shield_ads" : "power_ads", granted);
        },
        [self] {
            // An advert that brings no reward still moves on to the end screen, unless something
            // else has already done so.
            if (CanvasUpgradePopup* p = self.Get(); p != nullptr && !p->isLeaving)
                p->GoToEndScreen();
        });
    // Reached on the advert path alone; claims and purchases have returned above.
    ScreenOutside::ReShowBanner();
}

void CanvasUpgradePopup::OnClickNoThanksButton() {
    if (isLeaving) return;
    ScreenOutside::PlaySound(SoundType::StoreClick);
    ScreenOutside::ReShowBanner();
    GameData* record = Record();
    // A missing record counts as level 0. Levels 0 and 1 get the interstitial just when the switch
    // allows it; from level 2 on it is asked for regardless.
    const int level = record ? record->level : 0;
    // Unlike the end of a run, this asks on the first level too when the switch allows it.
    if (level > 1 || ScreenOutside::IsShowAdsInLv1_2()) {
        // Set before the advert is asked for, so that taps on any of the three buttons are ignored
        // until its callback opens the end screen.
        isLeaving = true;
        eng::Ref<CanvasUpgradePopup> self = this;
        ScreenOutside::ShowInterstitial("Pre enter endgame", [self] {
            if (CanvasUpgradePopup* p = self.Get()) p->GoToEndScreen();
        });
        return;
    }
    GoToEndScreen();
}

void CanvasUpgradePopup::GoToEndScreen() {
    // Repeated here because the rewarded advert's callbacks and the path without an interstitial
    // arrive with the flag still clear.
    isLeaving = true;
    UIManager* ui = UIManager::ins.Get();
    if (ui == nullptr) return;
    // Closing comes first: in the other order the end screen just opened would be closed along
    // with the rest.
    ui->CloseAllUI();
    ui->OpenUI(UICanvasID::EndGame);
}

void CanvasUpgradePopup::Update() {
    if (!eng::Engine::Current().GetInput().GetKeyDown(eng::KeyCode::Escape)) return;
    eng::GameObject* button = noThanksButton.Get();
    // The button is hidden for the first moments, and Escape is ignored for as long. After that it
    // acts as a tap, including the isLeaving check.
    if (button != nullptr && button->IsActiveSelf()) button->GetComponent<eng::Button>()->Press();
}

namespace {

// Carries the pieces of one offer button from OfferButton to the template, which copies them into
// the popup's fields; it lives just for the duration of the build.
struct OfferParts {
    eng::Button* button = nullptr;
    eng::Text* levelText = nullptr;
    eng::Text* costText = nullptr;
    eng::GameObject* costObject = nullptr;
    eng::GameObject* freeObject = nullptr;
};

// Builds one offer button for either upgrade. Its level and price texts are placeholders that
// SetupOffer replaces when the popup opens.
OfferParts OfferButton(eng::GameObject& parent, const std::string& name, const char* title,
                       const char* icon, float x, eng::Color color) {
    OfferParts parts;
    parts.button = UiBuild::ButtonNode(parent, name, "button_upgrade", {x, 40}, {380, 460}, color);
    eng::GameObject& b = *parts.button->gameObject();
    UiBuild::LabelNode(b, "Title", title, {0, 170}, {360, 80}, UiStyle::kTextBody);
    UiBuild::Picture(*UiBuild::Node(b, "Icon", {0, 50}, {150, 150})->gameObject(), icon,
                     UiStyle::kTextLight);
    parts.levelText =
        UiBuild::LabelNode(b, "LevelText", "level 0", {0, -70}, {360, 70}, UiStyle::kTextSmall);
    eng::RectTransform* cost = UiBuild::Node(b, "CostObject", {0, -160}, {320, 90});
    UiBuild::Picture(*cost->gameObject(), "pill", UiStyle::kInk);
    parts.costText =
        UiBuild::Label(*cost->gameObject(), "claim", UiStyle::kTextBody, UiStyle::kMoney);
    parts.costObject = cost->gameObject();
    // Same position and size as the cost object, so the two must not show together; this one
    // starts hidden.
    eng::RectTransform* free = UiBuild::Node(b, "FreeObject", {0, -160}, {320, 90});
    UiBuild::Picture(*free->gameObject(), "pill", UiStyle::kButtonPurple);
    eng::Image* adIcon = UiBuild::Picture(
        *UiBuild::Node(*free->gameObject(), "AdIcon", {-100, 0}, UiStyle::kSmallIcon)->gameObject(),
        "icon_ad", UiStyle::kTextLight);
    UiBuild::LabelNode(*free->gameObject(), "FreeText", "+2", {40, 0}, {180, 90},
                       UiStyle::kTextBody);
    free->gameObject()->SetActive(false);
    parts.freeObject = free->gameObject();
    // No advert watch on these buttons: they also claim and pay, which needs no advert.
    (void)adIcon;
    return parts;
}

}  // namespace

eng::Prefab CanvasUpgradePopup::Template() {
    return eng::Prefab("CanvasUpgradePopup", [](eng::GameObject& root) {
        UiBuild::ScreenRoot(root, UiStyle::kOrderPopups);
        // The whole reference layout stays in view: a blended match would cut the panel's sides
        // off on narrow screens and push the no-thanks button under the banner on wide ones.
        root.GetComponent<eng::CanvasScaler>()->screenMatchMode =
            eng::CanvasScaler::ScreenMatchMode::Expand;
        // Added before the buttons, because bind and the field assignments below need it.
        auto* popup = root.AddComponent<CanvasUpgradePopup>();
        eng::Ref<CanvasUpgradePopup> self = popup;
        // Ties a button to a handler of this popup. The listener keeps a Ref and a copy of the
        // member pointer, so a click after the popup is gone does nothing.
        auto bind = [self](eng::Button* button, void (CanvasUpgradePopup::*handler)()) {
            button->onClick.AddListener([self, handler] {
                if (CanvasUpgradePopup* p = self.Get()) (p->*handler)();
            });
        };
        eng::RectTransform* dim = UiBuild::Fill(root, "Dim");
        UiBuild::Picture(*dim->gameObject(), "", UiStyle::kDim, true);
        eng::RectTransform* panel = UiBuild::Node(root, "Panel", {0, 60}, {960, 1100});
        UiBuild::Picture(*panel->gameObject(), "panel_round", UiStyle::kPanel, true);
        UiBuild::LabelNode(*panel->gameObject(), "Title", "UPGRADE", {0, 440}, {900, 140},
                           UiStyle::kTextTitle, UiStyle::kMoney);

        eng::RectTransform* money =
            UiBuild::Node(*panel->gameObject(), "Money", {0, 320}, {380, 100});
        UiBuild::Picture(*money->gameObject(), "pill", UiStyle::kInk);
        UiBuild::Picture(
            *UiBuild::Node(*money->gameObject(), "Coin", {-140, 0}, {70, 70})->gameObject(),
            "icon_coin", UiStyle::kMoney);
        // Filled from the record at opening and again after each purchase; the "0" is a
        // placeholder.
        popup->moneyText =
            UiBuild::LabelNode(*money->gameObject(), "MoneyText", "0", {30, 0}, {260, 100},
                               UiStyle::kTextBody, UiStyle::kMoney, eng::TextAnchor::MiddleRight);

        // The buttons are 380 wide and centred at -220 and 220, which leaves a gap of 60 between
        // them and keeps both inside the 960-wide panel.
        OfferParts shield = OfferButton(*panel->gameObject(), "ShieldButton", "Shield",
                                        "icon_shield", -220, UiStyle::kButtonGreen);
        OfferParts power = OfferButton(*panel->gameObject(), "PowerButton", "Power", "icon_power",
                                       220, UiStyle::kButtonBlue);
        bind(shield.button, &CanvasUpgradePopup::OnClickShieldButton);
        bind(power.button, &CanvasUpgradePopup::OnClickPowerButton);
        // SetupOffer and its helpers skip empty references, so a field left out here would show up
        // as a text or label that does not change, not as a crash.
        popup->shieldLevelText = shield.levelText;
        popup->shieldCostText = shield.costText;
        popup->shieldCostObject = shield.costObject;
        popup->shieldFreeObject = shield.freeObject;
        popup->powerLevelText = power.levelText;
        popup->powerCostText = power.costText;
        popup->powerCostObject = power.costObject;
        popup->powerFreeObject = power.freeObject;

        // Placed on the root, below the panel, whose lower edge is at 60 - 550 = -490.
        eng::Button* noThanks = UiBuild::ButtonNode(root, "NoThanksButton", "", {0, -640},
                                                    UiStyle::kTextButton, UiStyle::kClear);
        UiBuild::Label(*noThanks->gameObject(), "no thanks", UiStyle::kTextBody,
                       UiStyle::kTextLight);
        bind(noThanks, &CanvasUpgradePopup::OnClickNoThanksButton);
        // Kept so that Setup can hide and later reveal the button, and so that Escape can press
        // it.
        popup->noThanksButton = noThanks->gameObject();
        root.SetActive(false);
    });
}
