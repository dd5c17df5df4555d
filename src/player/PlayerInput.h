#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

// Turns horizontal drags of the first finger (or the first mouse button) into a sideways move of
// this frame, in road units, shared with the states through static fields.
class PlayerInput : public eng::Component {
public:
    // Sideways move of the current frame (not accumulated: the states add it to their targets).
    static float moveDist;
    // While set, drags leave moveDist alone.
    static bool isInputLock;

    void Start() override;
    void Update() override;

    static float pixelToSideMoveRatio() { return ratio; }
    static void Reset() { moveDist = 0.0f; }
    static void SetLockState(bool isLock) { isInputLock = isLock; }

    // Road units per pixel on a screen of that width: a full-width drag moves as far on any
    // screen as 1080 pixels do at the base ratio.
    static float RatioForScreenWidth(int screenWidth);

    eng::Vector3 lastPos{0, 0, 0};
    eng::Vector3 curPos{0, 0, 0};

private:
    static float ratio;
    static const bool kStaticsKept;
};
