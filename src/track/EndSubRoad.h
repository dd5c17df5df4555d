#pragma once

#include "platform/core/Component.h"

// The end of a raised stretch (a side road's end, a deck): the ball drops by the authored height
// as it rolls off; it fires once.
class EndSubRoad : public eng::Component {
public:
    void OnTriggerEnter(eng::Collider& other) override;

    float fallTime = 0.8f;
    float fallHeight = 0.0f;
    bool isTrigger = false;

private:
    void PlayerCollideHandle();
};
