#pragma once

#include <string>
#include <vector>

#include "frame/Enums.h"
#include "frame/TemplateDesc.h"
#include "platform/core/Color.h"
#include "platform/core/Math.h"
#include "platform/core/render/Mesh.h"

namespace eng {
class GameObject;
}

// One entry point per kind of world art, for the templates that decide what an object is. Every
// call only adds looks (meshes, labels, animation) to an object that is already built, and is
// safe to call on any object.
namespace ArtLibrary {

// A configured model copy (the game configuration's ball, trail and runner lists), by its
// template name: "Ball" / "BallDisplay" (settings "skin", "color"), "Trail" ("color", "time"),
// "Letter" / "LetterDisplay" ("glyph", "color"), "Costume" / "CostumeDisplay" ("style", "body",
// "accent"). The
// entry's id names the enumeration member. False for a template that has no art.
bool DressModel(eng::GameObject& root, const TemplateDesc& desc);

void DressBall(eng::GameObject& holder, BallId id);
void DressBall(eng::GameObject& holder, BallId id, eng::Color color);
void DressTrail(eng::GameObject& root, BallId id, eng::Color color, float seconds = 0.35f);
void DressRunner(eng::GameObject& root, ItemId id);

// The road mesh along a path (its points are the middle of the top).
eng::MeshRef BuildRoadMesh(const std::vector<eng::Vector3>& points, float width);

}  // namespace ArtLibrary
