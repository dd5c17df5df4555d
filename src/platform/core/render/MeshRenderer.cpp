/*
 * Keeps a mesh renderer in its engine's render list from the moment it is enabled until it is
 * disabled.
 */
#include "platform/core/render/MeshRenderer.h"

#include "platform/core/Engine.h"
#include "platform/core/render/RenderWorld.h"

namespace eng {

void MeshRenderer::OnEnable() {
    RenderWorld::Of(gameObject()->GetEngine()).Add(this);
}
void MeshRenderer::OnDisable() {
    RenderWorld::Of(gameObject()->GetEngine()).Remove(this);
}

}  // namespace eng
