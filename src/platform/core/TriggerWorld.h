#pragma once

namespace eng {

// Trigger volumes and their enter / exit contacts (see Collider.h).
class TriggerWorld {
public:
    TriggerWorld();
    ~TriggerWorld();
    // One contact pass from the current world positions.
    void Pass();
};

}  // namespace eng
