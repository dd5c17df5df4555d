#pragma once

// Implemented by the player controller: whether its current state is the running state. The
// game manager asks through this so that the frame does not depend on the player code.
class IRunningStateSource {
public:
    virtual ~IRunningStateSource() = default;
    virtual bool IsInRunningState() const = 0;
};
