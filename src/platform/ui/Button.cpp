/*
 * Pointer clicks go through Press, so both obey the same checks.
 */
#include "platform/ui/Button.h"

namespace eng {

void Button::OnPointerClick(PointerEventData&) {
    Press();
}

void Button::Press() {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

}  // namespace eng
