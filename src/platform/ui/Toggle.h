#pragma once

#include "platform/core/Object.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace eng {

class Graphic;

// An on / off switch: a click flips it; `graphic` (the check mark) is shown while it is on.
class Toggle : public Selectable, public IPointerClickHandler {
public:
    Ref<Graphic> graphic;
    UiEvent<bool> onValueChanged;

    bool GetIsOn() const { return isOn; }
    void SetIsOn(bool value);
    void SetIsOnWithoutNotify(bool value);

    void OnEnable() override;
    void OnPointerClick(PointerEventData& e) override;

private:
    void UpdateGraphic();
    bool isOn = true;
};

}  // namespace eng
