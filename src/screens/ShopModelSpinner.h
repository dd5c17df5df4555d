#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/EventHandlers.h"

namespace eng {
class Transform;
}

// Turns a shop's preview model: a sideways drag over the preview area spins it, and it glides
// to the dragged angle.
class ShopModelSpinner : public eng::Component, public eng::IDragHandler {
public:
    // How far one pixel of drag turns the model, beyond the steering ratio.
    static constexpr float kDegreesPerRatio = -30.0f;

    eng::Ref<eng::GameObject> modelHolder;
    float targetRotY = 180.0f;
    float curRotY = 180.0f;
    float rotSpeed = 10.0f;

    void OnDrag(eng::PointerEventData& e) override;
    void Update() override;
};
