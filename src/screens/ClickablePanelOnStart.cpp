/*
 * Latches the first touch, forwards it to the linked home screen, and re-arms whenever it is
 * enabled.
 */
#include "screens/ClickablePanelOnStart.h"

#include "screens/CanvasHome.h"

void ClickablePanelOnStart::OnEnable() {
    isClick = false;
}

void ClickablePanelOnStart::OnPointerDown(eng::PointerEventData&) {
    if (isClick) return;
    isClick = true;
    if (CanvasHome* home = canvas.Get()) home->OnStartClick();
}
