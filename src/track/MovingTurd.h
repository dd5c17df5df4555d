#pragma once

#include "platform/core/Animator.h"
#include "track/DamageObstacle.h"

// An obstacle that swings or spins through an animation cycle; it hurts like any obstacle. The
// start phase lets neighbouring obstacles move out of step.
class MovingTurd : public DamageObstacle {
public:
    void Start() override;

    float offset = 0.0f;
    eng::Ref<eng::Animator> anim;
};
