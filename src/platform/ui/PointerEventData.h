#pragma once

#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace eng {

class GameObject;

// What the event system knows about one pointer while it routes a press. Positions are screen
// pixels, origin bottom-left. The objects are handles: a handler may switch off or destroy what
// it was pressed on.
struct PointerEventData {
    int pointerId = 0;
    Vector2 position{0, 0};
    Vector2 delta{0, 0};  // movement since the previous event of this pointer
    Vector2 pressPosition{0, 0};
    Ref<GameObject> pointerCurrentRaycast;  // topmost raycast target under the pointer
    Ref<GameObject> pointerPressRaycast;    // what was under the pointer at the press
    Ref<GameObject> pointerPress;           // the object that took the press
    Ref<GameObject> pointerDrag;            // the object that takes the drag
    bool pressed = false;
    bool dragging = false;
    bool eligibleForClick = false;
};

}  // namespace eng
