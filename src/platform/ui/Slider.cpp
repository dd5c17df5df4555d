/*
 * Keeps a value within a range and shows it by moving the anchors of the fill and the handle. Code
 * and pointer input both end in Set, which limits the value, updates the visuals and only then
 * notifies, so listeners see the new state. Pointer input arrives through UpdateDrag as a fraction
 * of the track, which SetNormalizedValue maps to the range.
 */
#include "platform/ui/Slider.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace eng {

namespace {
bool IsVertical(Slider::Direction d) {
    return d == Slider::Direction::BottomToTop || d == Slider::Direction::TopToBottom;
}
bool IsReversed(Slider::Direction d) {
    return d == Slider::Direction::RightToLeft || d == Slider::Direction::TopToBottom;
}
}  // namespace

void Slider::SetValue(float v) {
    Set(v, true);
}
void Slider::SetValueWithoutNotify(float v) {
    Set(v, false);
}

void Slider::Set(float v, bool notify) {
    const float lo = std::min(minValue, maxValue);
    const float hi = std::max(minValue, maxValue);
    float next = Clamp(v, lo, hi);
    if (wholeNumbers) next = std::round(next);
    const bool changed = next != value;
    value = next;
    // Runs even when the value is unchanged, because the range and direction are public fields and
    // may have changed since the last call.
    UpdateVisuals();
    if (changed && notify) onValueChanged.Invoke(value);
}

float Slider::GetNormalizedValue() const {
    if (Approximately(minValue, maxValue)) return 0.0f;
    return InverseLerp(minValue, maxValue, value);
}

void Slider::SetNormalizedValue(float t) {
    SetValue(Lerp(minValue, maxValue, t));
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    Set(value, false);
}

void Slider::UpdateVisuals() {
    const int axis = IsVertical(direction) ? 1 : 0;
    const float t = GetNormalizedValue();
    if (RectTransform* fill = fillRect.Get()) {
        // At t = 0.3 the fill spans 0 to 0.3 of its parent along the axis, or 0.7 to 1 when
        // reversed; across the axis it spans the full parent.
        Vector2 min(0, 0), max(1, 1);
        if (IsReversed(direction))
            min[axis] = 1.0f - t;
        else
            max[axis] = t;
        fill->SetAnchors(min, max);
    }
    if (RectTransform* handle = handleRect.Get()) {
        Vector2 min(0, 0), max(1, 1);
        // Both anchors meet in one point, so along the axis the handle's size comes from its
        // sizeDelta alone.
        min[axis] = max[axis] = IsReversed(direction) ? 1.0f - t : t;
        handle->SetAnchors(min, max);
    }
}

void Slider::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (IsInteractable()) UpdateDrag(e);
}

void Slider::OnDrag(PointerEventData& e) {
    if (IsInteractable()) UpdateDrag(e);
}

void Slider::UpdateDrag(const PointerEventData& e) {
    const RectTransform* track = nullptr;
    if (const RectTransform* h = handleRect.Get()) track = h->GetParentRect();
    if (!track)
        if (const RectTransform* f = fillRect.Get()) track = f->GetParentRect();
    if (!track) track = gameObject()->GetComponent<RectTransform>();
    if (!track) return;
    Vector2 local;
    if (!UiSystem::Of(gameObject()->GetEngine()).ScreenPointToLocalPoint(*track, e.position, local))
        return;
    const Rect r = track->GetRect();
    const int axis = IsVertical(direction) ? 1 : 0;
    if (r.Size()[axis] <= 0) return;
    // The rect's origin is its pivot, so its min is subtracted first: on a track of −100..100, a
    // local 50 gives 150 / 200 = 0.75, or 0.25 when reversed.
    float t = Clamp01((local[axis] - r.Min()[axis]) / r.Size()[axis]);
    if (IsReversed(direction)) t = 1.0f - t;
    SetNormalizedValue(t);
}

}  // namespace eng
