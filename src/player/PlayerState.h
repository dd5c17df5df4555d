#pragma once

class PlayerCon;

// One of the player's states. The controller owns one instance of each for its whole life, so a
// state keeps its own fields between visits.
class PlayerState {
public:
    virtual ~PlayerState() = default;
    virtual void EnterState(PlayerCon& playerCon) = 0;
    virtual void UpdateState(PlayerCon& playerCon) = 0;
    virtual void ExitState(PlayerCon& playerCon) = 0;
};
