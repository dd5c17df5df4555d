#pragma once

#include <bit>
#include <cstdint>

#include "platform/core/Math.h"

// The turn EulerToQuaternion({0, yaw, 0}) gives, kept for the last yaw asked (compared bit for
// bit, so the answer is always the conversion's own). The camera turns its follow offset by the
// rig's heading after the frame's move, and the ball's upright node takes that same heading at
// the start of the next frame: one conversion serves both.
class HeadingTurn {
public:
    const eng::Quaternion& Of(float yaw) {
        const uint32_t bits = std::bit_cast<uint32_t>(yaw);
        if (!known || bits != yawBits) {
            turn = eng::EulerToQuaternion({0.0f, yaw, 0.0f});
            yawBits = bits;
            known = true;
        }
        return turn;
    }

private:
    eng::Quaternion turn{1, 0, 0, 0};
    uint32_t yawBits = 0;
    bool known = false;
};
