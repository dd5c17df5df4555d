/*
 * Defines the constant vectors, and GetVector3 fills one shared scratch vector but returns it by
 * value, so a later call leaves earlier results unchanged.
 */
#include "frame/Vector3Pot.h"

const eng::Vector3 Vector3Pot::one{1.0f, 1.0f, 1.0f};
const eng::Vector3 Vector3Pot::zero{0.0f, 0.0f, 0.0f};
const eng::Vector3 Vector3Pot::up{0.0f, 1.0f, 0.0f};
const eng::Vector3 Vector3Pot::right{1.0f, 0.0f, 0.0f};
const eng::Vector3 Vector3Pot::forward{0.0f, 0.0f, 1.0f};
eng::Vector3 Vector3Pot::scratch{0.0f, 0.0f, 0.0f};

eng::Vector3 Vector3Pot::GetVector3(float x, float y, float z) {
    scratch.x = x;
    scratch.y = y;
    scratch.z = z;
    return scratch;
}
