/*
 * While the button is held, each update scales the pointer's horizontal step since the last one
 * and shares it through moveDist. Start fits the scale to the screen width.
 */
#include "player/PlayerInput.h"

#include <string>

#include "frame/Variables.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"

float PlayerInput::moveDist = 0.0f;
bool PlayerInput::isInputLock = false;
float PlayerInput::ratio = 0.0082f;
// Process-wide, back to their first values when an engine starts alone (ProcessState.h).
const bool PlayerInput::kStaticsKept =
    eng::ProcessState::RegisterFirstValue("PlayerInput::moveDist", PlayerInput::moveDist) &&
    eng::ProcessState::RegisterFirstValue("PlayerInput::isInputLock", PlayerInput::isInputLock) &&
    eng::ProcessState::RegisterFirstValue("PlayerInput::ratio", PlayerInput::ratio);

// A width of 1080 gives the base ratio and 2160 half of it. A width of 0 or less gets the base
// ratio, which avoids dividing by zero.
float PlayerInput::RatioForScreenWidth(int screenWidth) {
    if (screenWidth <= 0) return Variables::PIXEL_TO_SIDE_MOVE_RATIO;
    return (1080.0f / static_cast<float>(screenWidth)) * Variables::PIXEL_TO_SIDE_MOVE_RATIO;
}

void PlayerInput::Start() {
    const int width = eng::Engine::Current().GetScreen().width;
    ratio = RatioForScreenWidth(width);
    eng::Log::Debug(std::to_string(width) + "  ADSAFAFD");
}

void PlayerInput::Update() {
    const eng::Input& input = eng::Engine::Current().GetInput();
    const eng::Vector2 p = input.MousePosition();
    if (input.GetMouseButtonDown(0)) {
        lastPos = {p.x, p.y, 0};
    } else if (input.GetMouseButton(0)) {
        curPos = {p.x, p.y, 0};
        // lastPos moves on even while locked, so unlocking in mid-drag does not release the
        // distance built up meanwhile.
        if (!isInputLock) moveDist = (curPos.x - lastPos.x) * ratio;
        lastPos = curPos;
    } else if (input.GetMouseButtonUp(0)) {
        moveDist = 0.0f;
    }
}
