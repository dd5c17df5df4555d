#pragma once

#include "frame/SceneLinks.h"
#include "platform/core/AnimationCurve.h"
#include "platform/core/Gradient.h"
#include "platform/core/Object.h"
#include "platform/core/Prefab.h"
#include "platform/core/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "player/PlayerLinks.h"
#include "screens/UICanvas.h"

// The overlay that stays up from the home screen through the run and the bonus stage: the level,
// the settings button, the power bar that fills with orbs during the run and, in the bonus
// stage, a money counter that runs ahead of the stored money as blocks break.
class CanvasGameplay : public UICanvas, public PlayerHudLink, public CanvasGameplayLink {
public:
    // Where the power bar sits while it is in play, and off to the side before the power upgrade
    // exists (the first two levels).
    static constexpr float POWER_BAR_IN_X = -142.0f;
    static constexpr float POWER_BAR_OUT_X = 142.0f;

    eng::Ref<eng::Text> moneyText;
    eng::Ref<eng::Text> LevelText;
    eng::Ref<eng::GameObject> moneyObject;
    eng::Ref<eng::GameObject> moneyIcon;
    eng::Ref<eng::GameObject> settingButtonObj;
    eng::Ref<eng::GameObject> levelTextObj;
    eng::AnimationCurve animCurve;
    eng::TweenHandle curZoomTween;
    eng::Ref<eng::RectTransform> powerBarRect;
    eng::Ref<eng::Image> powerBarImage;
    eng::Ref<eng::Image> fireImage;
    eng::Gradient powerBarColor;
    eng::TweenHandle curUpdatePowerTween;

    CanvasGameplay();

    void OnOpenCanvas() override;
    void OnCloseCanvas() override;

    void UpdateMoneyText();
    void UpdateLevelText();
    void UpdateFakeMoneyText(int addValue);
    void BounceMoneyIcon();
    void UpdatePowerValue(float percent) override;
    void UpdatePowerValueNoSmooth(float percent) override;
    void PullPowerBar() override;
    void DisableOnHome() override;
    eng::RectTransform* PowerBarRect() override { return powerBarRect.Get(); }
    void DisableOnRunning() override;
    void DisableOnBonusState() override;
    void OnClickSettingButton();

    // The screen's template: its layout in reference units of 1080 x 1920.
    static eng::Prefab Template();

private:
    void SetBarColour(float t);
};
