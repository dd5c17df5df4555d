/*
 * Registers mesh renderers by slot so that removal needs no search, and squeezes out the holes
 * later; also finds or creates the engine's own world.
 */
#include "platform/core/render/RenderWorld.h"

#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/render/MeshRenderer.h"

namespace eng {

void RenderWorld::Add(MeshRenderer* r) {
    r->renderSlot = meshRenderers.size();
    meshRenderers.push_back(r);
}

void RenderWorld::Remove(MeshRenderer* r) {
    const size_t slot = r->renderSlot;
    // A renderer already removed has slot ~0, past the end, so removing it twice does nothing.
    if (slot >= meshRenderers.size() || meshRenderers[slot] != r) return;
    meshRenderers[slot] = nullptr;
    r->renderSlot = ~size_t{0};
    if (++meshHoles > 64 && meshHoles * 2 > meshRenderers.size()) CompactMeshRenderers();
}

// Keeps the enabling order and rewrites each slot, since Remove relies on it.
void RenderWorld::CompactMeshRenderers() const {
    size_t w = 0;
    for (MeshRenderer* r : meshRenderers) {
        if (r == nullptr) continue;
        r->renderSlot = w;
        meshRenderers[w++] = r;
    }
    meshRenderers.resize(w);
    meshHoles = 0;
}

RenderWorld& RenderWorld::Of(Engine& engine) {
    if (RenderWorld* existing = engine.Services().Get<RenderWorld>()) return *existing;
    auto created = std::make_shared<RenderWorld>();
    engine.Services().Set<RenderWorld>(created);
    return *created;
}

}  // namespace eng
