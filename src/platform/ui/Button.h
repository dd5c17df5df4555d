#pragma once

#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace eng {

// Calls onClick on a click (down and up on it) while it is interactable.
class Button : public Selectable, public IPointerClickHandler {
public:
    UiEvent<> onClick;

    void OnPointerClick(PointerEventData& e) override;
    // A click from code: does what a player's click does, including nothing when the button is
    // switched off or not interactable.
    void Press();
};

}  // namespace eng
