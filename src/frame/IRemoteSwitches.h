#pragma once

// Implemented by the ads manager, which holds the remote switches; read by the game manager at
// set-up. Without one in the scene every switch reads as its local default.
class IRemoteSwitches {
public:
    virtual ~IRemoteSwitches() = default;
    virtual bool GetIsOneShotObstacle() const = 0;
};
