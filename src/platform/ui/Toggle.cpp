/*
 * Keeps an on/off state and mirrors it onto the enabled flag of an optional graphic. SetIsOn
 * ignores an unchanged value and updates the graphic before calling listeners, so they see the
 * final state.
 */
#include "platform/ui/Toggle.h"

#include "platform/ui/Graphic.h"

namespace eng {

void Toggle::SetIsOn(bool value) {
    if (value == isOn) return;
    isOn = value;
    UpdateGraphic();
    onValueChanged.Invoke(isOn);
}

void Toggle::SetIsOnWithoutNotify(bool value) {
    isOn = value;
    UpdateGraphic();
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    UpdateGraphic();
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!isOn);
}

void Toggle::UpdateGraphic() {
    if (Graphic* g = graphic.Get()) g->SetEnabled(isOn);
}

}  // namespace eng
