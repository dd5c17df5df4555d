#pragma once

#include "player/PlayerState.h"

// Waiting on the home screen for the run to start.
class PlayerIdleState : public PlayerState {
public:
    void EnterState(PlayerCon& playerCon) override;
    void UpdateState(PlayerCon&) override {}
    void ExitState(PlayerCon&) override {}
};
