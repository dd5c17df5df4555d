/*
 * Runs the offer to keep a newly reachable ball in return for a rewarded advert. Opening resets
 * the popup, shows the icon of the game manager's target ball and schedules the late appearance of
 * the no-thanks button; closing cancels that task. Accepting asks for the advert, whose success
 * callback records the ball as owned before the popup closes, while the other callback just closes
 * it. Callbacks and button listeners reach the popup through a Ref and check it first, since they
 * can run after it is gone.
 */
#include "screens/CanvasPopup.h"

#include <algorithm>

#include "frame/AssetHolder.h"
#include "frame/DataManager.h"
#include "frame/GameConfigSO.h"
#include "frame/GameManager.h"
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
#include "services/CheckAdsReward.h"

namespace {

// An unset or expired reference is skipped, so callers need no check of their own.
void SetActive(const eng::Ref<eng::GameObject>& ref, bool active) {
    if (eng::GameObject* go = ref.Get()) go->SetActive(active);
}

}  // namespace

void CanvasPopup::OnOpenCanvas() {
    UICanvas::OnOpenCanvas();
    // The same popup object can be opened again, so a flag left from an earlier opening would make
    // the keep button ignore taps.
    isAsking = false;
    SetActive(nothanksButton, false);
    // A task left from an earlier opening would show the button before this opening's delay has
    // passed.
    if (noThanksTask) ScreenOutside::StopTask(noThanksTask, this);
    eng::Ref<CanvasPopup> self = this;
    noThanksTask = ScreenOutside::Schedule(
        Variables::TIMER_DELAY_NO_THANK_BUTTON_APPEAR,
        [self] {
            if (CanvasPopup* p = self.Get()) SetActive(p->nothanksButton, true);
        },
        this);
    GameManager* gm = GameManager::ins.Get();
    const AssetHolder* assets = AssetHolder::ins.Get();
    if (gm != nullptr && assets != nullptr && assets->gameConfigSO)
        if (eng::Image* image = ballImage.Get()) {
            const auto& icons = assets->gameConfigSO->ballUnlockIconList;
            // A negative ball number turns into a huge size_t, so the single upper-bound test
            // below rejects it too; the image then keeps the sprite it had.
            const size_t target = static_cast<size_t>(ToInt(gm->targetUnlockBall));
            if (target < icons.size()) image->sprite = icons[target];
        }
    // The offer is shown once.
    if (gm != nullptr) gm->isSpecialOffer = false;
}

void CanvasPopup::OnCloseCanvas() {
    UICanvas::OnCloseCanvas();
    if (noThanksTask) {
        ScreenOutside::StopTask(noThanksTask, this);
        // Clearing the handle tells the next opening that no task is pending.
        noThanksTask = {};
    }
}

void CanvasPopup::OnClickNoThanksButton() {
    ScreenOutside::PlaySound(SoundType::StoreClick);
    if (UIManager* ui = UIManager::ins.Get()) ui->CloseUI(UICanvasID::Popup);
}

// Grants nothing itself: the ball is recorded in the first callback, and the flag blocks further
// taps until one of the two callbacks clears it.
void CanvasPopup::OnClickKeepItButton() {
    if (isAsking) return;
    isAsking = true;
    ScreenOutside::PlaySound(SoundType::NewItemUnlock);
    eng::Ref<CanvasPopup> self = this;
    // Looks the UI manager up when it runs and holds no pointer to the popup, so the second
    // callback can use it even if the popup no longer exists.
    auto close = [] {
        if (UIManager* ui = UIManager::ins.Get()) ui->CloseUI(UICanvasID::Popup);
    };
    ScreenOutside::ShowRewardedAd(
        "Pop up Offer",
        [self, close] {
            CanvasPopup* p = self.Get();
            if (p == nullptr) return;
            p->isAsking = false;
            GameManager* gm = GameManager::ins.Get();
            DataManager* data = DataManager::ins.Get();
            if (gm != nullptr && data != nullptr) {
                // A ball with no stored state is read as HardLock, so it passes the test below and
                // becomes Unlock; an Equiped ball is left alone.
                GameData& record = data->gameData;
                // The target is read when the advert has paid out, not when it was asked for.
                const BallId ball = gm->targetUnlockBall;
                // Owned, not equipped; a ball already in use stays in use.
                if (record.ballState.Get(ball, BallState::HardLock) != BallState::Equiped)
                    record.ballState.Set(ball, BallState::Unlock);
                auto& notify = record.notifyBall;
                // Drops each entry equal to this ball and keeps the order of the rest: with ball
                // 3, {3, 5, 3} becomes {5}. A list without the ball is unchanged.
                notify.erase(std::remove(notify.begin(), notify.end(), ToInt(ball)), notify.end());
            }
            close();
        },
        [self, close] {
            if (CanvasPopup* p = self.Get()) p->isAsking = false;
            close();
        });
}

void CanvasPopup::Update() {
    if (!eng::Engine::Current().GetInput().GetKeyDown(eng::KeyCode::Escape)) return;
    eng::GameObject* button = nothanksButton.Get();
    // Escape does nothing until the delayed button has appeared, so it cannot skip the wait.
    // Pressing the button itself runs the same listener as a tap.
    if (button != nullptr && button->IsActiveSelf()) button->GetComponent<eng::Button>()->Press();
}

eng::Prefab CanvasPopup::Template() {
    return eng::Prefab("CanvasPopup", [](eng::GameObject& root) {
        UiBuild::ScreenRoot(root, UiStyle::kOrderPopups);
        // The whole reference layout stays in view: a blended match would cut the panel's sides
        // off on narrow screens and push the no-thanks button under the banner on wide ones.
        root.GetComponent<eng::CanvasScaler>()->screenMatchMode =
            eng::CanvasScaler::ScreenMatchMode::Expand;
        // Added before the child nodes because they store themselves in its fields and their
        // listeners capture a reference to it.
        auto* popup = root.AddComponent<CanvasPopup>();
        eng::Ref<CanvasPopup> self = popup;
        eng::RectTransform* dim = UiBuild::Fill(root, "Dim");
        UiBuild::Picture(*dim->gameObject(), "", UiStyle::kDim, true);
        eng::RectTransform* panel = UiBuild::Node(root, "Panel", {0, 80}, {900, 1000});
        UiBuild::Picture(*panel->gameObject(), "panel_round", UiStyle::kPanel, true);
        UiBuild::LabelNode(*panel->gameObject(), "Title", "NEW BALL!", {0, 390}, {860, 140},
                           UiStyle::kTextTitle, UiStyle::kMoney);
        eng::RectTransform* glow = UiBuild::Node(*panel->gameObject(), "Glow", {0, 90}, {520, 520});
        UiBuild::Picture(*glow->gameObject(), "glow", UiStyle::kMoney);
        eng::RectTransform* ball =
            UiBuild::Node(*panel->gameObject(), "BallImage", {0, 90}, {380, 380});
        // The sprite is chosen at each opening by OnOpenCanvas, because the offered ball changes.
        popup->ballImage = UiBuild::Picture(*ball->gameObject(), "", UiStyle::kTextLight);

        eng::Button* keep =
            UiBuild::ButtonNode(*panel->gameObject(), "KeepItButton", "button_wide", {0, -300},
                                UiStyle::kWideButton, UiStyle::kButtonGreen);
        eng::Image* adIcon = UiBuild::Picture(
            *UiBuild::Node(*keep->gameObject(), "AdIcon", {-220, 0}, UiStyle::kSmallIcon * 1.4f)
                 ->gameObject(),
            "icon_ad", UiStyle::kTextLight);
        UiBuild::LabelNode(*keep->gameObject(), "Caption", "KEEP IT", {40, 0}, {380, 150},
                           UiStyle::kTextLarge);
        // A tap here leads to an advert and to no other kind of payment, so the button carries the
        // advert check that the upgrade popup's buttons go without.
        keep->gameObject()->AddComponent<CheckAdsReward>()->imgIconAds = adIcon;
        keep->onClick.AddListener([self] {
            if (CanvasPopup* p = self.Get()) p->OnClickKeepItButton();
        });

        // A child of the root, not of the panel: the panel's lower edge is at 80 - 500 = -420, and
        // this button sits below it at -640.
        eng::Button* noThanks = UiBuild::ButtonNode(root, "NoThanksButton", "", {0, -640},
                                                    UiStyle::kTextButton, UiStyle::kClear);
        UiBuild::Label(*noThanks->gameObject(), "no thanks", UiStyle::kTextBody,
                       UiStyle::kTextLight);
        noThanks->onClick.AddListener([self] {
            if (CanvasPopup* p = self.Get()) p->OnClickNoThanksButton();
        });
        popup->nothanksButton = noThanks->gameObject();
        root.SetActive(false);
    });
}
