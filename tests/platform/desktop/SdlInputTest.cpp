/*
 * Checks how mouse, touch, keyboard and gamepad input become one pointer. A test sends hand-made
 * SDL events to the translator, then runs frames in which the translator updates, the input object
 * polls, and the resulting events are added to a running list. The checks count presses, moves and
 * releases in that list, measure the drag, or ask the input object for its current state. No
 * window or real device is involved.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <vector>

#include "platform/core/Input.h"
#include "platform/desktop/SdlInput.h"

namespace eng {
namespace {

// Feeds hand-made SDL events through the translator and collects the pointer events it queues,
// frame by frame, the way the app's loop does.
class SdlInputTest : public ::testing::Test {
protected:
    // Window and drawable sizes are equal here, so one mouse unit is one pixel until a test sets
    // other sizes.
    SdlInputTest() : sdl(input) { sdl.SetSizes(540, 960, 540, 960); }

    // Update must come before Poll, since it queues the steering that Poll then turns into this
    // frame's events. The default step is a sixtieth of a second, so 30 calls stand for half a
    // second.
    std::vector<PointerEvent> Frame(float dt = 1.0f / 60) {
        sdl.Update(dt);
        input.Poll();
        std::vector<PointerEvent> events = input.FrameEvents();
        all.insert(all.end(), events.begin(), events.end());
        return events;
    }
    void Send(const SDL_Event& e) { sdl.HandleEvent(e); }
    // SDL keeps motion and button data in different union members, so the type decides which one
    // is filled.
    static SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.which = which;
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.which = which;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        return e;
    }
    // Finger positions are fractions of the window, not pixels: x = 0.5 is 270 in a window 540
    // wide.
    static SDL_Event Finger(Uint32 type, float x, float y, SDL_FingerID id = 7) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    static SDL_Event Key(Uint32 type, SDL_Keycode key) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = key;
        return e;
    }
    int Count(PointerEvent::Type type) const {
        int n = 0;
        for (const PointerEvent& e : all) n += e.type == type;
        return n;
    }
    // Distance from the first to the last event of whatever type, negative for a leftward drag and
    // 0 for an empty list. It spans the whole list, so clear the list before measuring a second
    // drag.
    float DraggedX() const {
        float first = 0, last = 0;
        bool seen = false;
        for (const PointerEvent& e : all) {
            if (!seen) first = e.position.x;
            seen = true;
            last = e.position.x;
        }
        return last - first;
    }

    // Must stay above the translator, which is constructed with a reference to it; members are
    // built in the order they are declared.
    Input input;
    SdlInput sdl;
    std::vector<PointerEvent> all;
};

TEST_F(SdlInputTest, TouchAndItsSyntheticMouseEventsCountOnce) {
    Send(Finger(SDL_FINGERDOWN, 0.5f, 0.5f));
    Send(Mouse(SDL_MOUSEBUTTONDOWN, 270, 480, SDL_TOUCH_MOUSEID));
    Frame();
    Send(Finger(SDL_FINGERMOTION, 0.6f, 0.5f));
    Send(Mouse(SDL_MOUSEMOTION, 324, 480, SDL_TOUCH_MOUSEID));
    Frame();
    // A second finger is not the pointer.
    Send(Finger(SDL_FINGERDOWN, 0.1f, 0.1f, 8));
    // The first finger lifts while finger 8 is still down. That alone ends the press, at x = 0.6 *
    // 540 = 324, and finger 8 does not start a new one.
    Send(Finger(SDL_FINGERUP, 0.6f, 0.5f));
    Send(Mouse(SDL_MOUSEBUTTONUP, 324, 480, SDL_TOUCH_MOUSEID));
    Frame();
    EXPECT_EQ(Count(PointerEvent::Type::Down), 1);
    EXPECT_EQ(Count(PointerEvent::Type::Move), 1);
    EXPECT_EQ(Count(PointerEvent::Type::Up), 1);
    EXPECT_NEAR(all.back().position.x, 0.6f * 540, 1e-3f);
    EXPECT_FALSE(input.GetMouseButton(0));
}

TEST_F(SdlInputTest, KeyboardSteerMovesThePointerLikeAMouseDragOfTheSameLength) {
    // Half a second of the right arrow.
    Send(Key(SDL_KEYDOWN, SDLK_RIGHT));
    for (int i = 0; i < 30; ++i) Frame();
    Send(Key(SDL_KEYUP, SDLK_RIGHT));
    Frame();
    const float keyDrag = DraggedX();
    // Rate is in window widths per second, so 30 frames of 1/60 second cover half of rate * 540
    // pixels.
    EXPECT_NEAR(keyDrag, sdl.GetSettings().steerRate * 540 * 0.5f, 1.0f);
    EXPECT_EQ(Count(PointerEvent::Type::Down), 1);
    EXPECT_EQ(Count(PointerEvent::Type::Up), 1);
    std::vector<PointerEvent> keyEvents = all;

    // The same drag with the mouse, in the same number of frames.
    all.clear();
    const int startX = 100;
    Send(Mouse(SDL_MOUSEBUTTONDOWN, startX, 600));
    Frame();
    for (int i = 1; i <= 30; ++i) {
        // Each position is worked out from the start and not from the previous step, so rounding
        // to whole pixels does not add up over the 30 moves.
        Send(Mouse(SDL_MOUSEMOTION, startX + static_cast<int>(std::lround(keyDrag * i / 30)), 600));
        Frame();
    }
    Send(Mouse(SDL_MOUSEBUTTONUP, startX + static_cast<int>(std::lround(keyDrag)), 600));
    Frame();
    EXPECT_NEAR(DraggedX(), keyDrag, 1.0f);
    EXPECT_EQ(Count(PointerEvent::Type::Down), 1);
    EXPECT_EQ(Count(PointerEvent::Type::Up), 1);
    EXPECT_EQ(Count(PointerEvent::Type::Move), 30);
    int keyMoves = 0;
    for (const PointerEvent& e : keyEvents) keyMoves += e.type == PointerEvent::Type::Move;
    EXPECT_EQ(keyMoves, 30);
}

TEST_F(SdlInputTest, HighDpiWindowMapsToDrawablePixelsFromTheBottomLeft) {
    sdl.SetSizes(540, 960, 1080, 1920);
    // The scale is 2, so x is 270. SDL counts y from the top: 240 becomes 480, and 1920 - 480 =
    // 1440 from the bottom.
    Send(Mouse(SDL_MOUSEBUTTONDOWN, 135, 240));
    Frame();
    ASSERT_TRUE(input.GetMouseButtonDown(0));
    EXPECT_EQ(input.MousePosition(), Vector2(270, 1440));
}

TEST_F(SdlInputTest, ThePointerBelongsToTheDeviceThatPressedIt) {
    Send(Mouse(SDL_MOUSEBUTTONDOWN, 100, 100));
    Send(Key(SDL_KEYDOWN, SDLK_a));
    Send(Finger(SDL_FINGERDOWN, 0.2f, 0.2f));
    Frame();
    Frame();
    EXPECT_EQ(Count(PointerEvent::Type::Down), 1);
    EXPECT_EQ(Count(PointerEvent::Type::Move),
              0);  // the held key does not drag the mouse's pointer
    Send(Mouse(SDL_MOUSEBUTTONUP, 100, 100));
    Frame();
    // The key still held now takes the pointer over.
    Frame();
    // Still one press: a key held since before the mouse was released does not produce a new one.
    // The fresh press below raises the count to 2.
    EXPECT_EQ(Count(PointerEvent::Type::Down), 1);
    Send(Key(SDL_KEYUP, SDLK_a));
    Send(Key(SDL_KEYDOWN, SDLK_a));
    Frame();
    EXPECT_EQ(Count(PointerEvent::Type::Down), 2);
}

TEST_F(SdlInputTest, SpaceTapsForOneFrameAndEscapeCallsTheHandler) {
    int escapes = 0;
    sdl.SetEscapeHandler([&] { ++escapes; });
    Send(Key(SDL_KEYDOWN, SDLK_SPACE));
    Frame();
    EXPECT_TRUE(input.GetMouseButtonDown(0));
    // No key-up is sent, so the release comes from the tap itself, one frame after the press.
    Frame();
    EXPECT_TRUE(input.GetMouseButtonUp(0));
    EXPECT_EQ(escapes, 0);
    Send(Key(SDL_KEYDOWN, SDLK_ESCAPE));
    // The handler runs inside the event call, without waiting for a frame.
    EXPECT_EQ(escapes, 1);
}

TEST_F(SdlInputTest, GamepadStickSteersScaledByDeflection) {
    sdl.OverrideStick(0.1f);  // inside the dead zone
    Frame();
    EXPECT_TRUE(all.empty());
    // The override holds until it is changed, so one call steers all 60 frames. Half deflection
    // gives half the full rate, with no correction for the dead zone.
    sdl.OverrideStick(-0.5f);
    for (int i = 0; i < 60; ++i) Frame();
    sdl.OverrideStick(0.0f);
    Frame();
    EXPECT_NEAR(DraggedX(), -0.5f * sdl.GetSettings().steerRate * 540, 1.0f);  // one second
    EXPECT_EQ(Count(PointerEvent::Type::Up), 1);
}

}  // namespace
}  // namespace eng
