#pragma once

#include "platform/core/Component.h"

// The start of a three-way stretch: from here one half of the road pays and speeds the run up,
// the other costs and slows it. Every touch arms it again.
class TripathStart : public eng::Component {
public:
    void OnTriggerEnter(eng::Collider& other) override;

    // 1 the left half is the true one, 2 the right half.
    int truePath = 1;
};
