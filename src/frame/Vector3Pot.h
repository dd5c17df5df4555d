#pragma once

#include "platform/core/Math.h"

// Shared read-only vectors and a scratch vector, so hot paths build vectors without allocating.
// Main thread only: GetVector3 writes shared scratch space.
class Vector3Pot {
public:
    static const eng::Vector3 one;
    static const eng::Vector3 zero;
    static const eng::Vector3 up;
    static const eng::Vector3 right;
    static const eng::Vector3 forward;

    static eng::Vector3 GetVector3(float x, float y, float z);

private:
    static eng::Vector3 scratch;
};
