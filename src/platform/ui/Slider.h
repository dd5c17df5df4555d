#pragma once

#include "platform/core/Object.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace eng {

class RectTransform;

// A value between minValue and maxValue (0 to 1 unless set) shown by stretching fillRect across
// its parent and placing handleRect; a press or a drag on it sets the value from the pointer's
// place along the fill's (or the handle's) parent rect.
class Slider : public Selectable, public IDragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    Direction direction = Direction::LeftToRight;
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    UiEvent<float> onValueChanged;

    float GetValue() const { return value; }
    // Clamped to the range (and rounded with wholeNumbers); listeners hear of real changes only.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float GetNormalizedValue() const;
    void SetNormalizedValue(float t);

    void OnEnable() override;
    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;

private:
    void Set(float v, bool notify);
    void UpdateVisuals();
    void UpdateDrag(const PointerEventData& e);
    float value = 0.0f;
};

}  // namespace eng
