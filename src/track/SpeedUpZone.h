#pragma once

#include "platform/core/Component.h"

// A stretch of road that speeds the run up for a few seconds; it fires once.
class SpeedUpZone : public eng::Component {
public:
    void OnTriggerEnter(eng::Collider& other) override;

    float duration = 3.5f;
    bool isTrigger = false;

private:
    void PlayerCollideHandle();
};
