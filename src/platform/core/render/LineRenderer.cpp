/*
 * Copies a freshly built strip over the caller's mesh, then restores the name the copy replaced.
 */
#include "platform/core/render/LineRenderer.h"

namespace eng {

void LineRenderer::BakeMesh(Mesh& mesh) const {
    const std::string name = mesh.name;
    std::shared_ptr<Mesh> ribbon = Mesh::StripAlongPath(positions, widthMultiplier);
    mesh = *ribbon;
    mesh.name = name;
    mesh.MarkChanged();
}

}  // namespace eng
