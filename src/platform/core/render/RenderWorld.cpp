#include "platform/core/render/RenderWorld.h"

#include <memory>

#include "platform/core/Engine.h"

namespace eng {

RenderWorld& RenderWorld::Of(Engine& engine) {
    if (RenderWorld* existing = engine.Services().Get<RenderWorld>()) return *existing;
    auto created = std::make_shared<RenderWorld>();
    engine.Services().Set<RenderWorld>(created);
    return *created;
}

}  // namespace eng
