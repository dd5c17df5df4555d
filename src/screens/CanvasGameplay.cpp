/*
 * Shows the money, level and power bar during play. OnOpenCanvas brings the display in line with
 * the game record, which this screen reads but doesn't change; after that, callers push new values
 * through the Update methods. The bar's fill and colour are separate settings that SetBarColour
 * and the two power methods keep together. The DisableOn methods choose which parts are visible in
 * each phase. The icon bounce and the smooth fill each keep a tween handle, so that a new one
 * first ends the one before.
 */
#include "screens/CanvasGameplay.h"

#include <string>

#include "frame/AudioManager.h"
#include "frame/DataManager.h"
#include "frame/GameData.h"
#include "frame/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiTweens.h"
#include "screens/UIManager.h"
#include "screens/UiBuild.h"
#include "screens/UiStyle.h"

namespace {

const GameData* Record() {
    DataManager* data = DataManager::ins.Get();
    return data ? &data->gameData : nullptr;
}

// Splits 0xRRGGBB into channels from 0 to 1 and makes the colour opaque: 0xff4b3a is 255, 75, 58,
// so about 1.0, 0.29, 0.23.
eng::Color Hex(uint32_t rgb) {
    return {static_cast<float>((rgb >> 16) & 0xff) / 255.0f,
            static_cast<float>((rgb >> 8) & 0xff) / 255.0f, static_cast<float>(rgb & 0xff) / 255.0f,
            1.0f};
}

}  // namespace

CanvasGameplay::CanvasGameplay()
    : animCurve({{0.0f, 0.0f, 0.0f, 0.0f}, {0.4f, 0.35f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}}),
      powerBarColor({{Hex(0x3fa9ff), 0.0f}, {Hex(0xffd23f), 0.6f}, {Hex(0xff4b3a), 1.0f}},
                    {{1.0f, 0.0f}, {1.0f, 1.0f}}) {}

void CanvasGameplay::OnOpenCanvas() {
    UICanvas::OnOpenCanvas();
    UpdateMoneyText();
    UpdateLevelText();
    if (eng::GameObject* o = settingButtonObj.Get()) o->SetActive(true);
    if (eng::GameObject* o = levelTextObj.Get()) o->SetActive(true);
    SetBarColour(0.0f);
    if (eng::Image* bar = powerBarImage.Get()) bar->SetFillAmount(0.0f);
    const GameData* record = Record();
    const int level = record ? record->level : 0;
    // The stored level counts from 0, so the bar is in view from the level shown as "Lv.3". It is
    // placed here without a slide; PullPowerBar is the animated way in.
    if (eng::RectTransform* rect = powerBarRect.Get())
        rect->SetAnchoredPositionX(level >= 2 ? POWER_BAR_IN_X : POWER_BAR_OUT_X);
}

void CanvasGameplay::OnCloseCanvas() {
    UICanvas::OnCloseCanvas();
    // Completed rather than killed: a kill would leave the icon at its mid-bounce size, and the
    // next bounce would take that as its normal size.
    if (curZoomTween.IsActive()) curZoomTween.Complete();
}

void CanvasGameplay::UpdateMoneyText() {
    const GameData* record = Record();
    if (eng::Text* t = moneyText.Get()) t->text = std::to_string(record ? record->money : 0);
}

void CanvasGameplay::UpdateLevelText() {
    const GameData* record = Record();
    // The record counts from 0 and the player from 1, so level 0 reads "Lv.1".
    if (eng::Text* t = LevelText.Get())
        t->text = "Lv." + std::to_string((record ? record->level : 0) + 1);
}

void CanvasGameplay::UpdateFakeMoneyText(int addValue) {
    const GameData* record = Record();
    // Shows a sum that isn't in the record yet. Each call starts again from the stored money, so
    // addValue must be the whole amount so far, not the latest step: with 100 stored, passing 10
    // twice shows 110 both times. Widening before the addition keeps a large sum from overflowing
    // int.
    const long long shown = static_cast<long long>(record ? record->money : 0) + addValue;
    if (eng::Text* t = moneyText.Get()) t->text = std::to_string(shown);
    BounceMoneyIcon();
}

void CanvasGameplay::BounceMoneyIcon() {
    eng::GameObject* icon = moneyIcon.Get();
    if (icon == nullptr) return;
    // Completing the bounce in progress first returns the icon to its end size, so bounces in a
    // row never build on a mid-bounce size.
    if (curZoomTween.IsActive()) curZoomTween.Complete();
    const float from = icon->transform()->GetLocalScale().x;
    // The 1.6 target is never reached: the curve peaks at 0.35, so the icon grows to 1 + 0.35 *
    // 0.6 = 1.21 times its size and then returns to it.
    curZoomTween = eng::Tweens::Scale(icon->transform(), from * 1.6f, 0.4f).SetEase(animCurve);
}

void CanvasGameplay::SetBarColour(float t) {
    const eng::Color colour = powerBarColor.Evaluate(t);
    if (eng::Image* bar = powerBarImage.Get()) bar->color = colour;
    if (eng::Image* fire = fireImage.Get()) fire->color = colour;
}

void CanvasGameplay::UpdatePowerValue(float percent) {
    // Comes before the jump to full as well, since a fill still running would otherwise pull the
    // bar back down to its older target.
    curUpdatePowerTween.Kill();
    eng::Image* bar = powerBarImage.Get();
    if (bar == nullptr) return;
    // A bar this close to full jumps there at once with the end colour, with no tween to wait for.
    if (percent > 0.99f) {
        bar->SetFillAmount(1.0f);
        SetBarColour(1.0f);
        return;
    }
    eng::Ref<eng::Image> barRef = bar;
    // The colour is taken from the fill as it stands at that moment, not from the target, so it
    // passes through the gradient along with the bar.
    curUpdatePowerTween = eng::Tweens::FillAmount(bar, percent, 0.32f).OnUpdate([this, barRef] {
        if (const eng::Image* b = barRef.Get()) SetBarColour(b->GetFillAmount());
    });
}

void CanvasGameplay::UpdatePowerValueNoSmooth(float percent) {
    eng::Image* bar = powerBarImage.Get();
    if (bar == nullptr) return;
    bar->SetFillAmount(percent);
    // Only an emptied bar gets a new colour here, from the low end of the gradient; for other
    // values the colour stays as it was.
    if (percent < 0.001f) SetBarColour(0.01f);
}

void CanvasGameplay::PullPowerBar() {
    eng::RectTransform* rect = powerBarRect.Get();
    if (rect == nullptr) return;
    // Put outside first, so the slide plays in full even when the bar is already in view.
    rect->SetAnchoredPositionX(POWER_BAR_OUT_X);
    eng::Tweens::AnchorPosX(rect, POWER_BAR_IN_X, 0.82f).SetEase(eng::Ease::OutSine);
}

// Each of the three DisableOn methods sets the same three objects, so they can be called in any
// order and the last call decides what is seen. This one hides them all.
void CanvasGameplay::DisableOnHome() {
    if (eng::GameObject* o = settingButtonObj.Get()) o->SetActive(false);
    if (eng::GameObject* o = levelTextObj.Get()) o->SetActive(false);
    if (eng::GameObject* o = moneyObject.Get()) o->SetActive(false);
}

// Hides only the money; the settings button and level are switched on again, undoing
// DisableOnHome.
void CanvasGameplay::DisableOnRunning() {
    if (eng::GameObject* o = moneyObject.Get()) o->SetActive(false);
    if (eng::GameObject* o = settingButtonObj.Get()) o->SetActive(true);
    if (eng::GameObject* o = levelTextObj.Get()) o->SetActive(true);
}

// The reverse of DisableOnRunning: the money is shown, the settings button and level are hidden.
void CanvasGameplay::DisableOnBonusState() {
    if (eng::GameObject* o = settingButtonObj.Get()) o->SetActive(false);
    if (eng::GameObject* o = levelTextObj.Get()) o->SetActive(false);
    if (eng::GameObject* o = moneyObject.Get()) o->SetActive(true);
}

void CanvasGameplay::OnClickSettingButton() {
    if (AudioManager* audio = AudioManager::ins.Get()) audio->PlaySound(SoundType::StoreClick);
    if (GameManager* game = GameManager::ins.Get()) game->PauseGame();
    if (UIManager* ui = UIManager::ins.Get()) ui->OpenUI(UICanvasID::Setting);
}

eng::Prefab CanvasGameplay::Template() {
    return eng::Prefab("CanvasGameplay", [](eng::GameObject& root) {
        UiBuild::ScreenRoot(root, UiStyle::kOrderGameplay);
        auto* screen = root.AddComponent<CanvasGameplay>();
        const eng::Vector2 topLeft{0, 1}, topCentre{0.5f, 1}, topRight{1, 1}, rightEdge{1, 0.5f};
        // Negative because y points up and these parts hang from the top edge. A margin plus half
        // the button's height leaves one margin above the button, and the level and money are
        // centred on the same line.
        const float top = -(UiStyle::kMargin + UiStyle::kIconButton.y * 0.5f);

        eng::Button* setting =
            UiBuild::ButtonNode(root, "SettingButton", "icon_setting",
                                {UiStyle::kMargin + UiStyle::kIconButton.x * 0.5f, top},
                                UiStyle::kIconButton, UiStyle::kTextLight, topLeft);
        setting->onClick.AddListener([screen] { screen->OnClickSettingButton(); });
        screen->settingButtonObj = setting->gameObject();

        screen->LevelText = UiBuild::PlatedCaption(root, "LevelText", "Lv.1", {0, top}, {300, 110},
                                                   UiStyle::kTextLarge, topCentre);
        // The parent is switched, not the text, so that the plate behind the caption disappears
        // with it.
        screen->levelTextObj = screen->LevelText->transform()->GetParent()->gameObject();

        const eng::Vector2 moneySize{380, 120};
        eng::RectTransform* money = UiBuild::Node(
            root, "Money", {-(UiStyle::kMargin + moneySize.x * 0.5f), top}, moneySize, topRight);
        UiBuild::Picture(*money->gameObject(), "pill", UiStyle::kDim);
        // Laid out like the home screen's counter: the coin at the left end, the digits in the
        // rest of the pill, so a long amount grows towards the coin without running under it.
        eng::RectTransform* icon =
            UiBuild::Node(*money->gameObject(), "MoneyIcon", {-140, 0}, {88, 88});
        UiBuild::Picture(*icon->gameObject(), "icon_money", UiStyle::kMoney);
        screen->moneyText =
            UiBuild::LabelNode(*money->gameObject(), "MoneyText", "0", {40, 0}, {260, 100},
                               UiStyle::kTextBody, UiStyle::kMoney, eng::TextAnchor::MiddleRight);
        screen->moneyObject = money->gameObject();
        screen->moneyIcon = icon->gameObject();

        // A vertical bar against the right edge; its anchored x moves it in and out of view.
        eng::RectTransform* bar =
            UiBuild::Node(root, "PowerBar", {POWER_BAR_OUT_X, 0}, {84, 640}, rightEdge);
        // With the pivot on its left side, the anchored x is the distance of the bar's left edge
        // from the screen's right edge: at 0 the bar is just out of view, at -84, its width, it is
        // fully in.
        bar->SetPivot({0, 0.5f});
        UiBuild::Picture(*bar->gameObject(), "power_bar_frame", UiStyle::kDim);
        // Inset on every side (the insets are inward distances); deeper at the two ends, where
        // the frame's rounded caps would otherwise leave the fill's square corners outside it.
        eng::RectTransform* fill =
            UiBuild::Fill(*bar->gameObject(), "PowerFill", {10, 16}, {10, 16});
        eng::Image* fillImage =
            UiBuild::Picture(*fill->gameObject(), "power_bar_fill", eng::Color::white);
        fillImage->type = eng::ImageType::Filled;
        fillImage->fillMethod = eng::FillMethod::Vertical;
        fillImage->fillOrigin = eng::Image::OriginBottom;
        fillImage->SetFillAmount(0.0f);
        // A child of the bar, anchored to its top, so the flame slides in and out with it.
        eng::RectTransform* fire =
            UiBuild::Node(*bar->gameObject(), "PowerFire", {0, 60}, {110, 110}, {0.5f, 1});
        screen->fireImage = UiBuild::Picture(*fire->gameObject(), "icon_fire", eng::Color::white);
        screen->powerBarRect = bar;
        screen->powerBarImage = fillImage;
    });
}
