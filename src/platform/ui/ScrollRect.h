#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/UiEvent.h"

namespace eng {

class RectTransform;

// A view onto a larger content rect that the player drags. The normalised position along an
// axis is (view.min − content.min) ÷ (content size − view size): 0 shows the content's start,
// 1 its end. Setting it moves the content at once, unclamped; out-of-range content is pulled
// back in LateUpdate (Elastic: a spring over `elasticity` seconds, Clamped: at once). Dragging
// past the ends gives way progressively (Elastic) or stops there (Clamped). With inertia off
// the content stops when the finger lifts.
class ScrollRect : public Component,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // this node's rect when not set
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;  // velocity kept after one second
    UiEvent<Vector2> onValueChanged;

    Vector2 GetNormalizedPosition() const;
    void SetNormalizedPosition(Vector2 value);
    float GetHorizontalNormalizedPosition() const { return GetNormalizedPosition().x; }
    void SetHorizontalNormalizedPosition(float value);
    float GetVerticalNormalizedPosition() const { return GetNormalizedPosition().y; }
    void SetVerticalNormalizedPosition(float value);

    Vector2 GetVelocity() const { return velocity; }
    void SetVelocity(Vector2 value) { velocity = value; }
    void StopMovement() { velocity = {0, 0}; }
    bool IsDragging() const { return dragging; }

    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    struct Bounds {
        Vector2 min{0, 0}, max{0, 0};
        Vector2 Size() const { return max - min; }
    };
    RectTransform* ViewRect() const;
    Bounds ViewBounds() const;
    // The content's rect in the view's space, widened to the view's size when smaller (so a
    // short content rests against the side its pivot says).
    Bounds ContentBounds() const;
    Vector2 CalculateOffset(const Bounds& view, const Bounds& content, Vector2 delta) const;
    // Moves the content by a vector of the view's space.
    void MoveContent(Vector2 viewDelta);
    void SetAxisNormalized(int axis, float value);
    bool PointerToView(const PointerEventData& e, Vector2& local) const;
    bool AxisEnabled(int axis) const { return axis == 0 ? horizontal : vertical; }

    bool dragging = false;
    Vector2 pointerStart{0, 0};
    Vector2 contentStartMin{0, 0};
    Vector2 velocity{0, 0};
    Vector2 previousMin{0, 0};
    Vector2 previousNormalized{-1, -1};
    bool hasPrevious = false;
};

}  // namespace eng
