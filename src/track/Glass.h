#pragma once

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/render/MeshRenderer.h"

// A glass panel across the road that shatters as the ball goes through; it fades in as the ball
// comes near.
class Glass : public eng::Component {
public:
    // Its frame only fades what is drawn as the ball comes near; its contacts are its own.
    static constexpr bool kPresentationOnly = true;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(eng::Collider& other) override;

    eng::Ref<eng::MeshRenderer> glassRenderere;
    // The node the distance to the ball is measured from; the panel's own when unset.
    eng::Ref<eng::GameObject> glassNode;
    eng::Color color;
    float defaultAlpha = 0.5f;

private:
    void PlayerCollideHandle();
};
