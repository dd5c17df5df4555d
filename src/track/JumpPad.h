#pragma once

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/Text.h"

// A pad that throws the ball up along the road to a given height; it fires once. Its label fades
// in as the ball comes near.
class JumpPad : public eng::Component {
public:
    // Its frame only fades what is drawn as the ball comes near; its contacts are its own.
    static constexpr bool kPresentationOnly = true;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(eng::Collider& other) override;

    float destHeight = 0.0f;
    float jumpForce = 4.2f;
    float jumpTime = 1.2f;
    bool isTrigger = false;
    // The node the distance to the ball is measured from; the pad's own when unset.
    eng::Ref<eng::GameObject> padNode;
    eng::Ref<eng::Text> text;
    eng::Color color;

private:
    void PlayerCollideHandle();
};
