/*
 * Adds the light to the engine's RenderWorld when it is enabled and removes it when disabled.
 */
#include "platform/core/render/Light.h"

#include "platform/core/Engine.h"
#include "platform/core/render/RenderWorld.h"

namespace eng {

void Light::OnEnable() {
    RenderWorld::Of(gameObject()->GetEngine()).Add(this);
}
void Light::OnDisable() {
    RenderWorld::Of(gameObject()->GetEngine()).Remove(this);
}

}  // namespace eng
