#pragma once

#include "player/PlayerState.h"

// The end of the road. The shot through the block field builds on this; for now reaching it
// ends the run on the road: the input is locked, the runner stays behind and the ball holds.
class PlayerBonusState : public PlayerState {
public:
    void EnterState(PlayerCon& playerCon) override;
    void UpdateState(PlayerCon&) override {}
    void ExitState(PlayerCon&) override {}

    // Set once the rig has reached the end of the road in this scene.
    bool HasReachedEnd() const { return reachedEnd; }

private:
    bool reachedEnd = false;
};
