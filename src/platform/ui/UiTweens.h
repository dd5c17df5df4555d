#pragma once

#include "platform/core/Color.h"
#include "platform/core/Math.h"
#include "platform/core/Tween.h"

namespace eng {

class CanvasGroup;
class Graphic;
class Image;
class RectTransform;

// Tweens of UI widgets, on the current engine's tween manager. Each is owned by the widget's
// object (killed silently with it) and does nothing once the widget component itself is gone.
// A null widget gives an empty handle. Uniform scale of a UI node is Tweens::Scale on its
// Transform: the layout reads scale from there.
//
//   curUpdatePowerTween = Tweens::FillAmount(powerBarImage, percent, 0.32f)
//       .OnUpdate([this] { RefreshBarColour(); });
//   Tweens::AnchorPosX(powerBarRect, -142, 0.82f).SetEase(Ease::OutSine);
namespace Tweens {

TweenHandle AnchorPos(RectTransform* target, Vector2 end, float duration);
TweenHandle AnchorPosX(RectTransform* target, float end, float duration);
TweenHandle AnchorPosY(RectTransform* target, float end, float duration);
// Fill amount stays clamped to 0..1 even under overshooting easings.
TweenHandle FillAmount(Image* target, float end, float duration);
TweenHandle GraphicColor(Graphic* target, Color end, float duration);
// Alpha only; the colour channels are left as they are at each step.
TweenHandle FadeGraphic(Graphic* target, float endAlpha, float duration);
TweenHandle FadeGroup(CanvasGroup* target, float endAlpha, float duration);

}  // namespace Tweens

}  // namespace eng
