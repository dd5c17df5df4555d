#pragma once

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/render/MeshRenderer.h"

// An enemy gate: a frame across the road that catches enemy balls rolling into it; a caught ball
// stops and shrinks away. The player ball passes through untouched. It fades in from further
// away than the glass items.
class Gate : public eng::Component {
public:
    // Its frame only fades what is drawn as the ball comes near; its contacts are its own.
    static constexpr bool kPresentationOnly = true;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(eng::Collider& other) override;

    // The node the distance to the ball is measured from; the gate's own when unset.
    eng::Ref<eng::GameObject> gateNode;
    eng::Ref<eng::MeshRenderer> glassRenderer;
    float defualtAlpha = 0.6f;
    eng::Color color;

private:
    void EnemyBallCollideHnadle(eng::Collider& other);
};
