#pragma once

#include "platform/core/Math.h"

namespace eng {
class GameObject;
}

// The block field's looks. Blocks keep the material the field recolours as the shot goes on;
// their mesh is white with a lighter bevelled top and a darker foot, so the tint reads as one
// colour with depth. Each call dresses the "Model" child the field built.
namespace BlockArt {

// A block of `size` (full extents, standing on its node); tall blocks get a gold crown.
void DressBlock(eng::GameObject& block, eng::Vector3 size, bool tall);
// The end platform: a striped podium with coin stacks at its corners.
void DressEndPlatform(eng::GameObject& platform, float width);
// The best-distance marker: a chequered line with a flag at each end.
void DressBestDistance(eng::GameObject& marker, float width);

}  // namespace BlockArt
