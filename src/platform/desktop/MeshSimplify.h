#pragma once

#include "platform/core/render/Mesh.h"

namespace eng {

// A coarser copy of a mesh for drawing it small on screen: vertices are merged per cell of a
// grid laid over the mesh's bounds (`cells` along its longest side), except where their normals
// point far apart, so flat faces keep their own shading and a box stays a box. Triangles that
// collapse are dropped. Positions, normals, colours and texture coordinates of a cluster are
// averaged. A mesh with no triangles or no extent comes back as a plain copy.
Mesh SimplifyByClusters(const Mesh& mesh, int cells);

}  // namespace eng
