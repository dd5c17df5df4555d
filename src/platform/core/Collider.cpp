/*
 * Keeps volumes and bodies known to the engine's TriggerWorld as their components switch on and
 * off. Setters store the new shape first and then notify the world, which is skipped while the
 * volume is unregistered.
 */
#include "platform/core/Collider.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/TriggerWorld.h"

namespace eng {

Collider::~Collider() {
    // Without this the world would keep a pointer to a destroyed volume.
    if (world) world->Remove(this);
}

void Collider::SetCenter(const Vector3& value) {
    center = value;
    ShapeChanged();
}

void Collider::ShapeChanged() {
    if (world) world->ShapeChanged(this);
}

Rigidbody* Collider::AttachedRigidbody() const {
    for (const Transform* t = transform(); t; t = t->GetParent()) {
        for (const auto& c : t->gameObject()->Components()) {
            auto* body = detail::ComponentCast<Rigidbody>(c.get());
            // A disabled or inactive body is passed over and the climb continues, so a farther
            // ancestor's body can take its place.
            if (body && body->IsActiveAndEnabled()) return body;
        }
    }
    return nullptr;
}

void Collider::OnEnable() {
    if (!world) gameObject()->GetEngine().Triggers().Add(this);
}

void Collider::OnDisable() {
    if (world) world->Remove(this);
}

void SphereCollider::SetRadius(float value) {
    radius = value;
    ShapeChanged();
}

void BoxCollider::SetSize(const Vector3& value) {
    size = value;
    ShapeChanged();
}

void Rigidbody::OnEnable() {
    gameObject()->GetEngine().Triggers().BodyChanged(this);
}
void Rigidbody::OnDisable() {
    gameObject()->GetEngine().Triggers().BodyChanged(this);
}

}  // namespace eng
