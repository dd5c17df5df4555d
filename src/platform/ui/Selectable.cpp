/*
 * Tracks whether a widget is pressed and turns that, with the interactable state, into a tint on
 * the target graphic. Pointer events change `pressed` and call ApplyTransition, which picks the
 * colour afresh, with disabled winning over pressed. LateUpdate repeats the call, and OnDisable
 * returns the graphic to white.
 */
#include "platform/ui/Selectable.h"

#include "platform/core/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiSystem.h"

namespace eng {

// Walks from this object up to the root. A disabled group is passed over together with its
// ignoreParentGroups flag. An enabled group's own switch is tested before that flag, so a group
// that ignores its parents can still block.
bool Selectable::IsInteractable() const {
    if (!interactable) return false;
    for (const Transform* t = transform(); t; t = t->GetParent()) {
        for (CanvasGroup* g : t->gameObject()->GetComponents<CanvasGroup>()) {
            if (!g->IsEnabled()) continue;
            if (!g->interactable) return false;
            if (g->ignoreParentGroups) return true;
        }
    }
    return true;
}

Graphic* Selectable::GetTargetGraphic() const {
    if (Graphic* g = targetGraphic.Get()) return g;
    return gameObject()->GetComponent<Graphic>();
}

void Selectable::ApplyTransition() {
    if (transition != Transition::ColorTint) return;
    Graphic* g = GetTargetGraphic();
    if (!g) return;
    if (!IsInteractable())
        g->SetTint(disabledColor);
    else if (pressed)
        g->SetTint(pressedColor);
    else
        g->SetTint(normalColor);
}

void Selectable::OnEnable() {
    ApplyTransition();
}

void Selectable::OnDisable() {
    pressed = false;
    if (Graphic* g = GetTargetGraphic(); g && transition == Transition::ColorTint)
        g->SetTint(Color::white);
}

// Groups can change interactable at any time; the tint follows by the end of the frame.
void Selectable::LateUpdate() {
    ApplyTransition();
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (!IsInteractable()) return;
    pressed = true;
    if (EventSystem* es = UiSystem::Of(gameObject()->GetEngine()).GetEventSystem())
        es->SetSelectedGameObject(gameObject());
    ApplyTransition();
}

void Selectable::OnPointerUp(PointerEventData&) {
    // Cleared without asking IsInteractable, so a widget disabled during a press does not stay
    // pressed.
    pressed = false;
    ApplyTransition();
}

}  // namespace eng
