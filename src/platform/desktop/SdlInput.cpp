/*
 * Merges mouse, touch, keyboard and gamepad into one pointer whose events go into the engine's
 * input queue. HandleEvent reacts to SDL events as they come, while Update, once per frame, moves
 * key and stick drags and ends taps. Both go through Press, MoveTo and Release, which keep `owner`
 * and `position` in step with the Down, Move and Up events sent. A device may press only while the
 * owner is None, and only the owner moves or releases the pointer.
 */
#include "platform/desktop/SdlInput.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace eng {

// NaN stands for "no override", since any ordinary number, zero included, is a valid stick
// position.
SdlInput::SdlInput(Input& inputRef)
    : input(inputRef), stickOverride(std::numeric_limits<float>::quiet_NaN()) {}

SdlInput::~SdlInput() {
    if (pad) SDL_GameControllerClose(pad);
}

void SdlInput::SetSizes(int ww, int wh, int dw, int dh) {
    // Sizes of at least 1 keep FromWindow from dividing by zero.
    windowWidth = std::max(1, ww);
    windowHeight = std::max(1, wh);
    drawableWidth = std::max(1, dw);
    drawableHeight = std::max(1, dh);
}

// Scales to drawable pixels and flips y. With a 540x960 window on a 1080x1920 drawable, a click at
// (100, 60) becomes (200, 1800).
Vector2 SdlInput::FromWindow(int x, int y) const {
    float sx = static_cast<float>(drawableWidth) / windowWidth;
    float sy = static_cast<float>(drawableHeight) / windowHeight;
    return {x * sx, (windowHeight - y) * sy};
}

// With the default settings on a 540x960 drawable this is (270, 288).
Vector2 SdlInput::RestPoint() const {
    return {settings.restPoint.x * drawableWidth, settings.restPoint.y * drawableHeight};
}

void SdlInput::Send(const PointerEvent& e) {
    // A swallowed event still changes owner and position, as the callers set those themselves.
    if (pointerFilter && pointerFilter(e)) return;
    input.Queue(e);
}

void SdlInput::Press(Owner who, Vector2 at) {
    owner = who;
    position = at;
    Send({PointerEvent::Type::Down, at, 0});
}

// Nothing clamps the point, so a long drag by key or stick can carry it past the drawable's edge.
void SdlInput::MoveTo(Vector2 at) {
    position = at;
    Send({PointerEvent::Type::Move, at, 0});
}

void SdlInput::Release() {
    Send({PointerEvent::Type::Up, position, 0});
    owner = Owner::None;
}

void SdlInput::OpenPad(int deviceIndex) {
    if (pad || !SDL_IsGameController(deviceIndex)) return;
    pad = SDL_GameControllerOpen(deviceIndex);
    // The added event carries a device index but the removed event an instance id, so the id is
    // stored for that comparison.
    if (pad) padId = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
}

float SdlInput::StickValue() const {
    float v = 0;
    if (!std::isnan(stickOverride))
        v = stickOverride;
    else if (pad)
        v = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX) / 32767.0f;
    // Below the dead zone the value is cut to 0, not rescaled: 0.2 gives 0 and 0.3 stays 0.3. The
    // clamp catches the axis minimum, -32768 / 32767, just under -1.
    return std::fabs(v) < settings.stickDeadZone ? 0.0f : std::clamp(v, -1.0f, 1.0f);
}

// Returns true also for events of a handled kind that are ignored, such as a right click or a
// second finger.
bool SdlInput::HandleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                return true;
            if (owner == Owner::None) Press(Owner::Mouse, FromWindow(e.button.x, e.button.y));
            return true;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
            if (owner == Owner::Mouse) MoveTo(FromWindow(e.motion.x, e.motion.y));
            return true;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                return true;
            if (owner == Owner::Mouse) {
                // The lift point is stored first because Release sends Up at `position`.
                position = FromWindow(e.button.x, e.button.y);
                Release();
            }
            return true;
        case SDL_MOUSEWHEEL:
            if (e.wheel.which == SDL_TOUCH_MOUSEID) return true;
            // A flipped wheel reports the opposite sign, so it is negated to give the same
            // direction on each system.
            input.QueueScroll(static_cast<float>(
                e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y));
            return true;
        case SDL_FINGERDOWN:
            if (owner == Owner::None) {
                finger = e.tfinger.fingerId;
                Press(Owner::Touch,
                      {e.tfinger.x * drawableWidth, (1.0f - e.tfinger.y) * drawableHeight});
            }
            return true;
        case SDL_FINGERMOTION:
            if (owner == Owner::Touch && e.tfinger.fingerId == finger)
                MoveTo({e.tfinger.x * drawableWidth, (1.0f - e.tfinger.y) * drawableHeight});
            return true;
        case SDL_FINGERUP:
            if (owner == Owner::Touch && e.tfinger.fingerId == finger) {
                position = {e.tfinger.x * drawableWidth, (1.0f - e.tfinger.y) * drawableHeight};
                Release();
            }
            return true;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            bool down = e.type == SDL_KEYDOWN;
            SDL_Keycode key = e.key.keysym.sym;
            if (down && !e.key.repeat && (key == SDLK_LEFT || key == SDLK_RIGHT))
                input.QueueKey(key == SDLK_LEFT ? KeyCode::LeftArrow : KeyCode::RightArrow);
            if (!input.keysMovePointer &&
                (key == SDLK_LEFT || key == SDLK_a || key == SDLK_RIGHT || key == SDLK_d)) {
                // Both flags are cleared, so no key counts as held when the pointer keys are
                // switched on again.
                leftHeld = rightHeld = false;
                if (owner == Owner::Keys) Release();
                return true;
            }
            if (key == SDLK_LEFT || key == SDLK_a) {
                leftHeld = down;
            } else if (key == SDLK_RIGHT || key == SDLK_d) {
                rightHeld = down;
            } else if (down && !e.key.repeat &&
                       (key == SDLK_SPACE || key == SDLK_RETURN || key == SDLK_KP_ENTER)) {
                if (owner == Owner::None) {
                    Press(Owner::Tap, RestPoint());
                    // The next Update lowers this to 1 and the one after to 0, which sends Up, so
                    // one engine tick lies between Down and Up.
                    tapFramesLeft = 2;
                }
            } else if (down && !e.key.repeat && key == SDLK_ESCAPE) {
                if (escapeHandler) escapeHandler();
            } else if (down && !e.key.repeat && (key == SDLK_F1 || key == SDLK_r)) {
                // The tester panel's key and the map preview's restart.
                input.QueueKey(key == SDLK_F1 ? KeyCode::F1 : KeyCode::R);
            } else {
                // Releases and repeats of the tap, Escape, F1 and R keys also end here, as their
                // branches take only a fresh press.
                return false;
            }
            // Checked on each key event that gets this far, so an arrow held while the mouse owned
            // the pointer takes it over at its next key repeat.
            if ((leftHeld || rightHeld) && owner == Owner::None) Press(Owner::Keys, RestPoint());
            return true;
        }
        case SDL_CONTROLLERDEVICEADDED:
            OpenPad(e.cdevice.which);
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (pad && e.cdevice.which == padId) {
                SDL_GameControllerClose(pad);
                pad = nullptr;
                padId = -1;
                // Ends the stick's drag at once instead of at the next Update.
                if (owner == Owner::Pad) Release();
            }
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
            if (e.cbutton.button == SDL_CONTROLLER_BUTTON_A) {
                if (owner == Owner::None) {
                    Press(Owner::Tap, RestPoint());
                    tapFramesLeft = 2;
                }
            } else if (e.cbutton.button == SDL_CONTROLLER_BUTTON_START ||
                       e.cbutton.button == SDL_CONTROLLER_BUTTON_BACK) {
                if (escapeHandler) escapeHandler();
            }
            return true;
        default:
            return false;
    }
}

void SdlInput::Update(float realDelta) {
    // A tap is held for one frame so that code polling the button sees it down, then up.
    if (owner == Owner::Tap && --tapFramesLeft <= 0) Release();

    const float dt = std::max(0.0f, realDelta);
    if (owner == Owner::Keys) {
        // With both directions held the result is 0: the pointer stays pressed but does not move.
        float dir = (rightHeld ? 1.0f : 0.0f) - (leftHeld ? 1.0f : 0.0f);
        if (!leftHeld && !rightHeld) {
            Release();
        } else if (dir != 0) {
            // At the default rate on a 540 pixel wide drawable, a frame of 1/60 second moves it
            // 0.8 * 540 / 60 = 7.2 pixels.
            MoveTo(position + Vector2(dir * settings.steerRate * drawableWidth * dt, 0));
        }
    }
    float stick = StickValue();
    // Runs after the key handling, so a stick already pushed takes over in the same frame the keys
    // let go, and its first move follows directly below.
    if (owner == Owner::None && stick != 0) Press(Owner::Pad, RestPoint());
    if (owner == Owner::Pad) {
        if (stick == 0)
            Release();
        else
            MoveTo(position + Vector2(stick * settings.steerRate * drawableWidth * dt, 0));
    }
}

}  // namespace eng
