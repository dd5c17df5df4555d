#pragma once

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/EventHandlers.h"

namespace eng {

class Graphic;

// Base of the widgets a player presses: the interactable switch (together with every
// CanvasGroup above), the pressed state, keyboard selection, and an optional colour tint of the
// target graphic while pressed or disabled.
class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
public:
    enum class Transition { None, ColorTint };
    // Its frame hook only keeps the tint in step; whether it can be pressed is asked afresh.
    static constexpr bool kPresentationOnly = true;

    bool interactable = true;
    Transition transition = Transition::ColorTint;
    Color normalColor = Color::white;
    Color pressedColor{0.784f, 0.784f, 0.784f, 1.0f};
    Color disabledColor{0.784f, 0.784f, 0.784f, 0.5f};
    // Tinted by the transition; the Graphic on this object when not set.
    Ref<Graphic> targetGraphic;

    // The own switch and every CanvasGroup above (up to one that ignores its parents).
    bool IsInteractable() const;
    bool IsPressed() const { return pressed; }

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnSelect() override {}
    void OnDeselect() override {}

protected:
    Graphic* GetTargetGraphic() const;
    void ApplyTransition();

private:
    bool pressed = false;
};

}  // namespace eng
