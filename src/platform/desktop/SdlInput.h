#pragma once

#include <SDL.h>

#include <functional>

#include "platform/core/Input.h"
#include "platform/core/Math.h"

namespace eng {

// Turns SDL's mouse, touch, keyboard and gamepad events into the game's single pointer, so the
// game cannot tell a finger from a mouse or a key: all of them queue the same PointerEvents
// (pixels of the drawable, origin bottom-left) into the engine's input.
//
// - Mouse: left button drags. Mouse events SDL makes up from touches are ignored, or every
//   touch would count twice.
// - Touch: the first finger down is the pointer until it lifts; other fingers are ignored.
// - Keyboard: left / right arrows and A / D press a virtual pointer at a resting point and drag
//   it sideways at a fixed rate while held; Space and Enter tap there; Escape calls the
//   escape handler (the game opens its settings). The arrows also report themselves as keys
//   (screens page with them), and while the input's keysMovePointer is off that is all they do.
// - Mouse wheel: reported as scroll notches.
// - Gamepad: the left stick drags like the keys, scaled by how far it is pushed; A taps;
//   Start and Back call the escape handler.
// Whichever device pressed the pointer owns it until it lets go; the others wait.
class SdlInput {
public:
    struct Settings {
        float steerRate = 0.8f;         // screen widths per second at full deflection
        Vector2 restPoint{0.5f, 0.3f};  // virtual pointer's press point, screen fraction
        float stickDeadZone = 0.25f;
    };

    explicit SdlInput(Input& input);
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // Window size in SDL's window coordinates and the drawable's size in pixels (they differ on
    // high-DPI screens).
    void SetSizes(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight);
    // True when the event was input this class handles.
    bool HandleEvent(const SDL_Event& event);
    // Once per frame before the engine ticks: advances key and stick drags, finishes taps.
    void Update(float realDelta);
    void SetEscapeHandler(std::function<void()> handler) { escapeHandler = std::move(handler); }
    // Sees every pointer event before the game; one it returns true for never reaches the game
    // (an advert over the game takes its touches).
    void SetPointerFilter(std::function<bool(const PointerEvent&)> filter) {
        pointerFilter = std::move(filter);
    }
    Settings& GetSettings() { return settings; }

    // The open gamepad (for rumble), or null.
    SDL_GameController* Gamepad() const { return pad; }
    // Stick position used instead of the real pad's (tests, replays); NaN for the pad's own.
    void OverrideStick(float x) { stickOverride = x; }

private:
    enum class Owner { None, Mouse, Touch, Keys, Pad, Tap };

    Vector2 FromWindow(int x, int y) const;
    Vector2 RestPoint() const;
    void Press(Owner who, Vector2 at);
    void MoveTo(Vector2 at);
    void Release();
    void OpenPad(int deviceIndex);
    float StickValue() const;

    Input& input;
    Settings settings;
    int windowWidth = 540, windowHeight = 960;
    int drawableWidth = 540, drawableHeight = 960;
    Owner owner = Owner::None;
    Vector2 position{0, 0};
    SDL_FingerID finger = 0;
    bool leftHeld = false, rightHeld = false;
    int tapFramesLeft = 0;
    SDL_GameController* pad = nullptr;
    SDL_JoystickID padId = -1;
    float stickOverride;
    std::function<void()> escapeHandler;
    std::function<bool(const PointerEvent&)> pointerFilter;
    void Send(const PointerEvent& e);
};

}  // namespace eng
