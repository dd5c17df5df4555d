/*
 * Turns one property of a UI widget into a tween from its present value to a given end value. Each
 * public function supplies only a getter and a setter for its property; Bind wraps both in a
 * handle check, passes them to To and makes the widget's object the owner. Two tweens that write
 * the same property overwrite each other at every step.
 */
#include "platform/ui/UiTweens.h"

#include "platform/core/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace eng::Tweens {

namespace {

// The lambdas hold a handle, not the pointer: a widget component can be destroyed on its own
// while its object (the tween's owner) lives on.
template <class W, class V, class Get, class Set>
TweenHandle Bind(W* target, V end, float duration, Get get, Set set) {
    if (!target) return {};
    Ref<W> ref(target);
    return To(std::function<V()>([ref, get]() -> V {
                  W* w = ref.Get();
                  // The zero value returned for a missing widget is never written anywhere,
                  // because the setter below checks the same handle.
                  return w ? get(*w) : V{};
              }),
              std::function<void(V)>([ref, set](V v) {
                  if (W* w = ref.Get()) set(*w, v);
              }),
              end, duration)
        .SetOwner(Ref<GameObject>(target->gameObject()));
}

}  // namespace

TweenHandle AnchorPos(RectTransform* target, Vector2 end, float duration) {
    return Bind(
        target, end, duration, [](RectTransform& rt) { return rt.GetAnchoredPosition(); },
        [](RectTransform& rt, Vector2 v) { rt.SetAnchoredPosition(v); });
}

// Goes through the single-axis setter, so a tween of y can run beside it; AnchorPos drives both
// axes.
TweenHandle AnchorPosX(RectTransform* target, float end, float duration) {
    return Bind(
        target, end, duration, [](RectTransform& rt) { return rt.GetAnchoredPosition().x; },
        [](RectTransform& rt, float v) { rt.SetAnchoredPositionX(v); });
}

TweenHandle AnchorPosY(RectTransform* target, float end, float duration) {
    return Bind(
        target, end, duration, [](RectTransform& rt) { return rt.GetAnchoredPosition().y; },
        [](RectTransform& rt, float v) { rt.SetAnchoredPositionY(v); });
}

TweenHandle FillAmount(Image* target, float end, float duration) {
    return Bind(
        target, end, duration, [](Image& i) { return i.GetFillAmount(); },
        [](Image& i, float v) { i.SetFillAmount(v); });
}

// Writes all four channels, so it competes with FadeGraphic over alpha when both run on one
// graphic.
TweenHandle GraphicColor(Graphic* target, Color end, float duration) {
    return Bind(
        target, end, duration, [](Graphic& g) { return g.color; },
        [](Graphic& g, Color v) { g.color = v; });
}

TweenHandle FadeGraphic(Graphic* target, float endAlpha, float duration) {
    return Bind(
        target, endAlpha, duration, [](Graphic& g) { return g.color.a; },
        [](Graphic& g, float v) { g.color.a = v; });
}

TweenHandle FadeGroup(CanvasGroup* target, float endAlpha, float duration) {
    return Bind(
        target, endAlpha, duration, [](CanvasGroup& g) { return g.alpha; },
        [](CanvasGroup& g, float v) { g.alpha = v; });
}

}  // namespace eng::Tweens
