/*
 * Turns pointer drags, leftover speed and the pull at the ends into shifts of the content's
 * anchored position, with both rectangles measured in the view's own space. ViewBounds and
 * ContentBounds measure, CalculateOffset works out the gap a move would open, and MoveContent
 * converts the result for the content's parent. OnBeginDrag records the start that OnDrag works
 * from. LateUpdate moves the content between drags, samples the drag speed that later drives the
 * glide, and then reports a changed normalised position.
 */
#include "platform/ui/ScrollRect.h"

#include <cmath>
#include <limits>

#include "platform/core/Engine.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace eng {

namespace {

// Overshoot shown for a drag `overStretching` past the end of a view of `viewSize`: grows
// ever slower and never reaches the view's size.
float RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0) return 0.0f;
    // A pull of 100 on a view of 200 gives 1 − 1 / 1.275, about 0.216, so about 43 units show. The
    // curve works on the absolute value, so the sign is put back at the end.
    return (1.0f - 1.0f / (std::fabs(overStretching) * 0.55f / viewSize + 1.0f)) * viewSize *
           (overStretching < 0 ? -1.0f : 1.0f);
}

// Critically damped spring towards `target`, reaching it in about `smoothTime` seconds.
float SmoothDamp(float current, float target, float& speed, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    // Approximates e^-x. For x ≥ 0 it stays between 0 and 1, so a long frame cannot make the
    // spring blow up.
    const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (speed + omega * change) * dt;
    speed = (speed - omega * temp) * exp;
    float output = target + (change + temp) * exp;
    // Never overshoot the target.
    if ((target - current > 0.0f) == (output > target)) {
        output = target;
        speed = dt > 0 ? (output - target) / dt : 0.0f;
    }
    return output;
}

}  // namespace

RectTransform* ScrollRect::ViewRect() const {
    if (RectTransform* v = viewport.Get()) return v;
    return gameObject()->GetComponent<RectTransform>();
}

ScrollRect::Bounds ScrollRect::ViewBounds() const {
    const RectTransform* view = ViewRect();
    if (!view) return {};
    const Rect r = view->GetRect();
    return {r.Min(), r.Max()};
}

ScrollRect::Bounds ScrollRect::ContentBounds() const {
    const RectTransform* view = ViewRect();
    const RectTransform* c = content.Get();
    if (!view || !c) return {};
    const Matrix4 toView =
        view->transform()->WorldToLocalMatrix() * c->transform()->LocalToWorldMatrix();
    const Rect bounds = TransformedBounds(toView, c->GetRect());
    Bounds b{bounds.Min(), bounds.Max()};
    const Bounds v = ViewBounds();
    const Vector2 pivot = c->GetPivot();
    for (int axis = 0; axis < 2; ++axis) {
        const float excess = v.Size()[axis] - b.Size()[axis];
        // Content 120 wide in a view of 200 has an excess of 80: pivot 0 puts all of it on max,
        // pivot 1 all on min, and 0.5 puts 40 on each side.
        if (excess > 0) {
            b.min[axis] -= excess * pivot[axis];
            b.max[axis] += excess * (1.0f - pivot[axis]);
        }
    }
    return b;
}

// Returns the correction to add to `delta` so that no gap shows. With a view of 0..100 and content
// of −50..100, a delta of 70 puts min at 20 and gives −20. Callers pass content already widened to
// the view's size, so a gap opens at one end at a time.
Vector2 ScrollRect::CalculateOffset(const Bounds& view, const Bounds& c, Vector2 delta) const {
    Vector2 offset(0, 0);
    if (movementType == MovementType::Unrestricted) return offset;
    for (int axis = 0; axis < 2; ++axis) {
        if (!AxisEnabled(axis)) continue;
        const float min = c.min[axis] + delta[axis];
        const float max = c.max[axis] + delta[axis];
        if (min > view.min[axis])
            offset[axis] = view.min[axis] - min;
        else if (max < view.max[axis])
            offset[axis] = view.max[axis] - max;
    }
    return offset;
}

void ScrollRect::MoveContent(Vector2 viewDelta) {
    RectTransform* c = content.Get();
    const RectTransform* view = ViewRect();
    if (!c || !view || viewDelta == Vector2(0, 0)) return;
    const Transform* parent = c->transform()->GetParent();
    const Vector3 world = view->transform()->TransformVector(Vector3(viewDelta, 0.0f));
    // The delta is a direction, not a point: a w of 0 leaves out the parent's translation while
    // its rotation and scale still count.
    const Vector3 local =
        parent ? Vector3(parent->WorldToLocalMatrix() * Vector4(world, 0.0f)) : world;
    c->SetAnchoredPosition(c->GetAnchoredPosition() + Vector2(local));
}

Vector2 ScrollRect::GetNormalizedPosition() const {
    const Bounds view = ViewBounds();
    const Bounds c = ContentBounds();
    Vector2 out(0, 0);
    for (int axis = 0; axis < 2; ++axis) {
        const float hidden = c.Size()[axis] - view.Size()[axis];
        // With nothing hidden there is nothing to divide by, so the answer is only which side the
        // content is shifted to. Otherwise a view of 0..100 over content of −150..150 hides 200
        // and gives 150 / 200 = 0.75.
        if (hidden <= 0.0f)
            out[axis] = view.min[axis] > c.min[axis] + 0.001f ? 1.0f : 0.0f;
        else
            out[axis] = (view.min[axis] - c.min[axis]) / hidden;
    }
    return out;
}

void ScrollRect::SetAxisNormalized(int axis, float value) {
    const Bounds view = ViewBounds();
    const Bounds c = ContentBounds();
    const float hidden = c.Size()[axis] - view.Size()[axis];
    const float targetMin = view.min[axis] - value * hidden;
    Vector2 delta(0, 0);
    delta[axis] = targetMin - c.min[axis];
    if (std::fabs(delta[axis]) > 1e-4f) MoveContent(delta);
}

void ScrollRect::SetNormalizedPosition(Vector2 value) {
    SetAxisNormalized(0, value.x);
    SetAxisNormalized(1, value.y);
}

void ScrollRect::SetHorizontalNormalizedPosition(float value) {
    SetAxisNormalized(0, value);
}
void ScrollRect::SetVerticalNormalizedPosition(float value) {
    SetAxisNormalized(1, value);
}

bool ScrollRect::PointerToView(const PointerEventData& e, Vector2& local) const {
    const RectTransform* view = ViewRect();
    return view && UiSystem::Of(gameObject()->GetEngine())
                       .ScreenPointToLocalPoint(*view, e.position, local);
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (!IsActiveAndEnabled() || !content) return;
    if (!PointerToView(e, pointerStart)) return;
    contentStartMin = ContentBounds().min;
    velocity = {0, 0};
    dragging = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!dragging || !IsActiveAndEnabled() || !content) return;
    Vector2 local;
    if (!PointerToView(e, local)) return;
    const Bounds view = ViewBounds();
    const Bounds c = ContentBounds();
    // Measured from the start of the drag, not from the last event, so movement held back at an
    // end is not lost and the content meets the pointer again on its way back.
    Vector2 delta = contentStartMin + (local - pointerStart) - c.min;
    if (!horizontal) delta.x = 0;
    if (!vertical) delta.y = 0;
    const Vector2 offset = CalculateOffset(view, c, delta);
    // This alone stops the content exactly at the end. Elastic then gives part of it back: in a
    // view of 200, an offset of −100 takes off 100 and RubberDelta returns about −43, which leaves
    // the content 43 past the end.
    delta += offset;
    if (movementType == MovementType::Elastic) {
        for (int axis = 0; axis < 2; ++axis)
            if (offset[axis] != 0) delta[axis] -= RubberDelta(offset[axis], view.Size()[axis]);
    }
    MoveContent(delta);
}

void ScrollRect::OnEndDrag(PointerEventData&) {
    dragging = false;
}

void ScrollRect::OnDisable() {
    dragging = false;
    velocity = {0, 0};
}

void ScrollRect::LateUpdate() {
    if (!content) return;
    const float dt = gameObject()->GetEngine().GetTime().unscaledDeltaTime;
    const Bounds view = ViewBounds();
    Bounds c = ContentBounds();
    const Vector2 offset = CalculateOffset(view, c, {0, 0});
    if (!dragging && (offset != Vector2(0, 0) || velocity != Vector2(0, 0))) {
        Vector2 move(0, 0);
        for (int axis = 0; axis < 2; ++axis) {
            if (!AxisEnabled(axis)) {
                velocity[axis] = 0;
                continue;
            }
            if (movementType == MovementType::Elastic && offset[axis] != 0) {
                float speed = velocity[axis];
                const float now = c.min[axis];
                const float next = SmoothDamp(now, now + offset[axis], speed, elasticity, dt);
                if (std::fabs(speed) < 1.0f) speed = 0;
                velocity[axis] = speed;
                move[axis] = next - now;
            } else if (inertia) {
                // Raising to the power of dt makes the decay independent of the frame rate: at
                // 0.135, two half-second steps of about 0.367 keep the same share as one full
                // second. Speeds below 1 unit per second drop to 0 so the glide ends.
                velocity[axis] *= std::pow(decelerationRate, dt);
                if (std::fabs(velocity[axis]) < 1.0f) velocity[axis] = 0;
                move[axis] = velocity[axis] * dt;
            } else {
                velocity[axis] = 0;
            }
        }
        if (movementType == MovementType::Clamped) move += CalculateOffset(view, c, move);
        MoveContent(move);
        // Measured again because the position saved and reported below must include this frame's
        // move.
        c = ContentBounds();
    }
    if (dragging && inertia && dt > 0 && hasPrevious) {
        const Vector2 newVelocity = (c.min - previousMin) / dt;
        // Blending keeps one jerky frame from setting the glide speed: a dt of 0.02 takes a fifth
        // of the new speed, and 0.1 or more takes all of it.
        velocity = glm::mix(velocity, newVelocity, std::min(1.0f, dt * 10.0f));
    }
    previousMin = c.min;
    hasPrevious = true;
    const Vector2 normalized = GetNormalizedPosition();
    if (normalized != previousNormalized) {
        previousNormalized = normalized;
        onValueChanged.Invoke(normalized);
    }
}

}  // namespace eng
