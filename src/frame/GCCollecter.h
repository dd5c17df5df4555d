#pragma once

#include "platform/core/Component.h"

// Periodic memory housekeeping, every 30 s of game time (none while the game is paused). There
// is no collector to force here; the pass hands freed heap pages back to the system and leaves
// every pool alone, since the pools' reuse is what keeps a run from allocating.
//
// One per process: it survives scene loads, so create it once (the start-up scene does, and
// EnsureOne() covers a game scene started directly).
class GCCollecter : public eng::Component {
public:
    static constexpr float kInterval = 30.0f;

    float timer = 0.0f;

    void Awake() override;
    void Update() override;

    // Creates the collector unless one exists already.
    static void EnsureOne();
};
