#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/EventHandlers.h"

class CanvasHome;

// The home screen's full-screen tap area: the first touch after it is switched on starts the run;
// further touches do nothing until it is switched on again.
class ClickablePanelOnStart : public eng::Component, public eng::IPointerDownHandler {
public:
    eng::Ref<CanvasHome> canvas;
    bool isClick = false;

    void OnEnable() override;
    void OnPointerDown(eng::PointerEventData& e) override;
};
