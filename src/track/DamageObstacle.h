#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

// An obstacle on the road. Each touch costs the ball score and knocks it back, or ends the run at
// once while the one-shot switch is on; during a power boost the ball smashes it instead.
class DamageObstacle : public eng::Component {
public:
    void OnTriggerEnter(eng::Collider& other) override;

    // What is hidden when the obstacle is smashed; the item itself when unset.
    eng::Ref<eng::GameObject> obstacle;

protected:
    void PlayerHitHandle();
};
