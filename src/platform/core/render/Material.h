#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/Color.h"

namespace eng {

// How a surface looks. One material shared by many renderers is drawn in a few instanced calls,
// so the game keeps one material per look (all orbs of a colour, all road pieces) and varies
// objects through MeshRenderer::color where it must.
struct Material {
    std::string name;
    Color color = Color::white;  // alpha below 1 only shows when transparent is set
    // A texture the renderer knows by name (a generated sprite); empty for none.
    std::string texture;
    bool transparent = false;
    // Unlit surfaces show their colour as is (signs, glows, the sky-lit glass); lit ones are
    // shaded by the scene's directional light and ambient colour.
    bool unlit = false;
    // Glow added on top of the lit colour.
    Color emission = Color::black;
    // Transparent materials with a higher queue are drawn later at the same distance.
    int renderQueue = 0;
    // Back faces are culled unless set (the mesh builders wind outer faces counter-clockwise);
    // single sheets seen from both sides (flags, panes built from a plane) set it.
    bool doubleSided = false;
    // Surfaces fog does not touch (signs that must stay readable far away).
    bool ignoreFog = false;

    static std::shared_ptr<Material> Create(std::string name, Color color, bool transparent = false,
                                            bool unlit = false);
    bool IsTransparent() const { return transparent; }
};

using MaterialRef = std::shared_ptr<Material>;

}  // namespace eng
