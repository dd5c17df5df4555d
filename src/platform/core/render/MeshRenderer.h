#pragma once

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/render/Material.h"
#include "platform/core/render/Mesh.h"

namespace eng {

// Draws a mesh with a material at its object's world placement, while the component is enabled
// and its object active.
class MeshRenderer : public Component {
public:
    MeshRenderer() = default;
    MeshRenderer(MeshRef meshValue, MaterialRef materialValue)
        : mesh(std::move(meshValue)), material(std::move(materialValue)) {}

    MeshRef mesh;
    MaterialRef material;
    // Multiplied into the material colour for this object only; objects that differ only here
    // still share one draw call.
    Color color = Color::white;

    void OnEnable() override;
    void OnDisable() override;

    bool IsVisible() const {
        return mesh && material && !mesh->indices.empty() && IsActiveAndEnabled();
    }

private:
    friend class RenderWorld;
    size_t renderSlot = ~size_t{0};  // its place in the render world's list while enabled
};

}  // namespace eng
