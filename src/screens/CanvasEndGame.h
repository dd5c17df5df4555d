#pragma once

#include <string>

#include "platform/core/Object.h"
#include "platform/core/Prefab.h"
#include "platform/core/Routine.h"
#include "platform/core/Tween.h"
#include "screens/UICanvas.h"

namespace eng {
class GameObject;
class Image;
class RectTransform;
class Text;
}  // namespace eng
struct GameData;

// The win screen: pays the level's money, advances the level, shows the progress towards the
// next ball and unlocks it, counts the money up, and swings a multiplier meter whose band sets
// the extra paid for watching a rewarded advert. Both ways out go home through the flash and a
// scene reload.
class CanvasEndGame : public UICanvas {
public:
    // Progress from this percentage on unlocks the ball (the last-but-one level of a long gap
    // already does).
    static constexpr int kUnlockPercent = 96;
    static constexpr float kProgressSeconds = 1.4f;
    static constexpr float kCountSeconds = 0.72f;
    static constexpr float kPopupDelay = 2.18f;
    static constexpr float kNoThanksDelayNoProgress = 1.52f;
    static constexpr float kBlockPanelDelayNoProgress = 0.35f;
    // The pointer swings between −kPointerSwing and +kPointerSwing, one way in kPointerHalfSwing.
    static constexpr float kPointerSwing = 380.0f;
    static constexpr float kPointerHalfSwing = 0.6f;

    eng::Ref<eng::Text> percentage;
    eng::Ref<eng::RectTransform> pointer;
    eng::Ref<eng::Text> moneyClaimText;
    eng::Ref<eng::GameObject> nothanksButton;
    eng::Ref<eng::GameObject> BlockPanel;
    eng::Ref<eng::Image> ballImage;
    eng::Ref<eng::Image> shadowImage;
    eng::Ref<eng::Text> moneyEarnedText;
    eng::Ref<eng::Text> moneyMultipleText;
    eng::Ref<eng::GameObject> moneyMultipleObject;
    eng::Ref<eng::Text> nothanksText;
    eng::Ref<eng::GameObject> ImageObject;
    eng::Ref<eng::GameObject> ShadowObject;
    eng::Ref<eng::GameObject> ProgressText;

    // The meter's band limits, in the pointer's horizontal units (designer-set, maxX1 < maxX2).
    int maxX1 = 110;
    int maxX2 = 260;

    int moneyBonus = 0;
    int finalBonus = 0;
    float pos = 0.0f;
    eng::RoutineHandle noThanksTask;

    void OnOpenCanvas() override;
    void OnCloseCanvas() override;
    void Update() override;

    void OnClickClaimButton();
    void OnClickNoThanksButton();
    void UpdateMoneyEarned();
    void UpdateNothanksButton();

    // The meter's multiplier for a pointer `distance` away from the centre.
    int Multiplier(float distance) const;

    // Both end screens: flash in, then reload into the home state.
    static void ChangeToHome(bool isLose, eng::Component* fallbackHost);

    static eng::Prefab Template();

private:
    void StartPointer();
    void StopPointer();
    void ShowBallImages(const GameData& record);
    void CalculatePercent();
    void UnlockHandle();
    int EarnedMoney() const;
    float IncomeFactor() const;
    void CountMoney(float from, float to, eng::Ease ease);

    eng::TweenHandle pointerAnim;
    eng::TweenHandle curCountTween;
    // Set once the screen is on its way home: the reload is pending and nothing more is paid.
    bool isLeaving = false;
};
