#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

// A low bump across the road: the first time the ball rolls onto it, it costs a point, lifts the
// ball a little and slows the run; the ball comes down again when it leaves. A power boost
// flattens it instead.
class Bumper : public eng::Component {
public:
    void OnTriggerEnter(eng::Collider& other) override;
    void OnTriggerExit(eng::Collider& other) override;

    // What is hidden when the bumper is smashed; the item itself when unset.
    eng::Ref<eng::GameObject> bumper;
    bool isEnterTrigger = false;
    bool isExitTrigger = false;

private:
    void PlayerEnterHandle(eng::Collider& other);
    void PlayerExitHandle(eng::Collider& other);
};
