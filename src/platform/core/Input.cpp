/*
 * Turns everything queued since the last Poll into one frame's input: edge flags, keys, events and
 * scroll are replaced, while held and position carry over from frame to frame.
 */
#include "platform/core/Input.h"

namespace eng {

void Input::Poll() {
    downThisFrame = false;
    upThisFrame = false;
    frameEvents.clear();
    frameKeys.swap(queuedKeys);
    queuedKeys.clear();
    frameScroll = queuedScroll;
    queuedScroll = 0.0f;
    for (const PointerEvent& e : queued) {
        if (e.pointerId != 0 && !multiTouchEnabled) continue;
        if (e.pointerId != 0) continue;  // only the first pointer drives the game
        frameEvents.push_back(e);
        position = e.position;
        switch (e.type) {
            case PointerEvent::Type::Down:
                // A Down and an Up in the same batch set both edge flags and leave held false, so
                // a tap shorter than a frame is still seen.
                downThisFrame = true;
                held = true;
                break;
            case PointerEvent::Type::Up:
                upThisFrame = true;
                held = false;
                break;
            case PointerEvent::Type::Move:
                break;
        }
    }
    queued.clear();
}

}  // namespace eng
