/*
 * Drag events move a target angle, and each frame closes part of the gap between it and the shown
 * angle.
 */
#include "screens/ShopModelSpinner.h"

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/ui/PointerEventData.h"
#include "player/PlayerInput.h"

void ShopModelSpinner::OnDrag(eng::PointerEventData& e) {
    targetRotY += e.delta.x * PlayerInput::pixelToSideMoveRatio() * kDegreesPerRatio;
}

void ShopModelSpinner::Update() {
    // At 60 frames a second and rotSpeed 10, one frame closes about a sixth of the gap.
    curRotY += (targetRotY - curRotY) * eng::Time::DeltaTime() * rotSpeed;
    if (eng::GameObject* holder = modelHolder.Get())
        holder->transform()->SetRotation(eng::EulerToQuaternion({0.0f, curRotY, 0.0f}));
}
