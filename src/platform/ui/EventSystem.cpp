/*
 * Keeps the state of one pointer between events and turns raw down, move and up events into
 * handler calls. Press picks the press and drag targets, Move may start the drag and let go of the
 * press, and Release sends the closing calls and clears the state. The selected object is held
 * apart from the pointer and receives text and keys.
 */
#include "platform/ui/EventSystem.h"

#include "platform/core/Engine.h"
#include "platform/ui/UiSystem.h"

namespace eng {

void EventSystem::OnEnable() {
    UiSystem::Of(gameObject()->GetEngine()).RegisterEventSystem(this);
}

void EventSystem::OnDisable() {
    UiSystem::Of(gameObject()->GetEngine()).UnregisterEventSystem(this);
    // A press in progress is dropped whole: its handlers would otherwise wait for an up that
    // this system will never route.
    pointer = {};
}

void EventSystem::Update() {
    Engine& engine = gameObject()->GetEngine();
    // A frame without pointer events has nothing to route: no need to ask who routes.
    if (engine.GetInput().FrameEvents().empty()) return;
    UiSystem& ui = UiSystem::Of(engine);
    // Each event system registers when enabled, but only the one the UiSystem names goes on, so no
    // event is routed twice.
    if (ui.GetEventSystem() != this) return;
    for (const PointerEvent& e : engine.GetInput().FrameEvents()) ProcessEvent(e);
}

void EventSystem::ProcessEvent(const PointerEvent& e) {
    switch (e.type) {
        case PointerEvent::Type::Down:
            Press(e.position);
            break;
        case PointerEvent::Type::Move:
            Move(e.position);
            break;
        case PointerEvent::Type::Up:
            Release(e.position);
            break;
    }
}

void EventSystem::SetSelectedGameObject(GameObject* go) {
    if (selected.Get() == go) return;
    GameObject* old = selected.Get();
    // Stored before the callbacks, so OnDeselect already sees the new selection and may select
    // something else; the check after it then skips the outdated OnSelect.
    selected = go;
    Execute<IDeselectHandler>(old, [](IDeselectHandler& h) { h.OnDeselect(); });
    if (selected.Get() == go) Execute<ISelectHandler>(go, [](ISelectHandler& h) { h.OnSelect(); });
}

void EventSystem::SubmitTextInput(std::string_view utf8) {
    Execute<ITextInputHandler>(selected.Get(), [&](ITextInputHandler& h) { h.OnTextInput(utf8); });
}

void EventSystem::SubmitKey(UiKey key) {
    Execute<ITextInputHandler>(selected.Get(), [&](ITextInputHandler& h) { h.OnKey(key); });
}

void EventSystem::Press(Vector2 position) {
    UiSystem& ui = UiSystem::Of(gameObject()->GetEngine());
    if (pointer.pressed) Release(pointer.position);  // a lost up: finish the old press first
    GameObject* hit = ui.Raycast(position);
    pointer.position = position;
    pointer.pressPosition = position;
    pointer.delta = {0, 0};
    pointer.pointerCurrentRaycast = hit;
    pointer.pointerPressRaycast = hit;
    pointer.pressed = true;
    pointer.dragging = false;
    pointer.eligibleForClick = true;

    // Pressing the object that already has focus keeps it, while a press elsewhere clears the
    // focus. This comes before OnPointerDown, so the old object is deselected before the new press
    // is handled.
    if (GetEventHandler<ISelectHandler>(hit) != selected.Get()) SetSelectedGameObject(nullptr);

    GameObject* pressTarget = GetEventHandler<IPointerDownHandler>(hit);
    if (pressTarget) {
        // pointerPress and pointerDrag are filled in only after this call, so OnPointerDown can't
        // rely on them.
        Execute<IPointerDownHandler>(pressTarget,
                                     [&](IPointerDownHandler& h) { h.OnPointerDown(pointer); });
    } else {
        pressTarget = GetEventHandler<IPointerClickHandler>(hit);
    }
    pointer.pointerPress = pressTarget;
    pointer.pointerDrag = GetEventHandler<IDragHandler>(hit);
}

void EventSystem::Move(Vector2 position) {
    pointer.delta = position - pointer.position;
    pointer.position = position;
    // Only a free pointer refreshes the hover target; during a press the target from the down
    // event stays until Release.
    if (!pointer.pressed) {
        pointer.pointerCurrentRaycast = UiSystem::Of(gameObject()->GetEngine()).Raycast(position);
        return;
    }
    GameObject* drag = pointer.pointerDrag.Get();
    if (!drag) return;
    // Measured from the press point, so slow movement adds up: at threshold 10, an offset of (6,
    // 8) has length 10 and starts the drag.
    if (!pointer.dragging && glm::length(position - pointer.pressPosition) >= pixelDragThreshold) {
        pointer.dragging = true;
        Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(pointer); });
        GameObject* press = pointer.pointerPress.Get();
        // An object that takes both press and drag keeps its press, and can still be clicked at
        // the end.
        if (press && press != drag) {
            Execute<IPointerUpHandler>(press,
                                       [&](IPointerUpHandler& h) { h.OnPointerUp(pointer); });
            pointer.eligibleForClick = false;
            pointer.pointerPress.Reset();
        }
    }
    // The event that begins the drag also delivers the first OnDrag. The handle is read again
    // because OnBeginDrag may have destroyed the target.
    if (pointer.dragging)
        Execute<IDragHandler>(pointer.pointerDrag.Get(),
                              [&](IDragHandler& h) { h.OnDrag(pointer); });
}

void EventSystem::Release(Vector2 position) {
    if (!pointer.pressed) return;
    // An up at a new position counts as a move first, so a drag can begin or catch up before it
    // ends.
    if (position != pointer.position) Move(position);
    pointer.delta = {0, 0};
    GameObject* hit = UiSystem::Of(gameObject()->GetEngine()).Raycast(position);
    pointer.pointerCurrentRaycast = hit;

    GameObject* press = pointer.pointerPress.Get();
    Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(pointer); });
    if (press && pointer.eligibleForClick && GetEventHandler<IPointerClickHandler>(hit) == press)
        Execute<IPointerClickHandler>(press,
                                      [&](IPointerClickHandler& h) { h.OnPointerClick(pointer); });
    if (pointer.dragging)
        Execute<IEndDragHandler>(pointer.pointerDrag.Get(),
                                 [&](IEndDragHandler& h) { h.OnEndDrag(pointer); });

    // Cleared last, so the handlers above still see the drag state and targets.
    // pointerCurrentRaycast stays for IsPointerOverGameObject.
    pointer.pressed = false;
    pointer.dragging = false;
    pointer.eligibleForClick = false;
    pointer.pointerPress.Reset();
    pointer.pointerDrag.Reset();
    pointer.pointerPressRaycast.Reset();
}

}  // namespace eng
