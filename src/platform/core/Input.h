#pragma once

#include <vector>

#include "platform/core/Math.h"

namespace eng {

// One pointer event from the platform (mouse, touch) or from the simulator's bot. Positions are
// in screen pixels, origin bottom-left, as the game's input code expects.
struct PointerEvent {
    enum class Type { Down, Move, Up };
    Type type = Type::Down;
    Vector2 position{0, 0};
    int pointerId = 0;  // 0: mouse / first finger
};

// The keys screens react to themselves (the desktop's keyboard; a phone has none of them).
enum class KeyCode { Escape, LeftArrow, RightArrow, F1, R };

// Pointer state for the frame, applied from the queued events at the start of each frame.
class Input {
public:
    void Queue(const PointerEvent& e) { queued.push_back(e); }
    // A key press, and the mouse wheel (positive: away from the player, in notches).
    void QueueKey(KeyCode key) { queuedKeys.push_back(key); }
    void QueueScroll(float notches) { queuedScroll += notches; }
    void Poll();

    // What is queued for the next Poll (a recording writes it down right before the tick).
    const std::vector<PointerEvent>& QueuedEvents() const { return queued; }
    const std::vector<KeyCode>& QueuedKeys() const { return queuedKeys; }
    float QueuedScroll() const { return queuedScroll; }

    // Button 0 is the first mouse button or the first touch.
    bool GetMouseButtonDown(int button) const { return button == 0 && downThisFrame; }
    bool GetMouseButton(int button) const { return button == 0 && held; }
    bool GetMouseButtonUp(int button) const { return button == 0 && upThisFrame; }
    Vector2 MousePosition() const { return position; }
    // Every event applied this frame, in order (the UI event system replays them).
    const std::vector<PointerEvent>& FrameEvents() const { return frameEvents; }

    // The key was pressed in this frame.
    bool GetKeyDown(KeyCode key) const {
        for (KeyCode k : frameKeys)
            if (k == key) return true;
        return false;
    }
    // Wheel notches turned in this frame.
    float ScrollDelta() const { return frameScroll; }

    bool multiTouchEnabled = true;
    // While false the keyboard's steering keys only report themselves and no longer move the
    // pointer: a screen that pages with them (a shop) must not have them drag and tap it too.
    bool keysMovePointer = true;

private:
    std::vector<KeyCode> queuedKeys;
    std::vector<KeyCode> frameKeys;
    float queuedScroll = 0.0f;
    float frameScroll = 0.0f;
    std::vector<PointerEvent> queued;
    std::vector<PointerEvent> frameEvents;
    bool downThisFrame = false;
    bool upThisFrame = false;
    bool held = false;
    Vector2 position{0, 0};
};

struct ScreenState {
    int width = 1080;
    int height = 1920;
    float dpi = 160.0f;
};

}  // namespace eng
