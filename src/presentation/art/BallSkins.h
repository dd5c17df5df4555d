#pragma once

#include "frame/Enums.h"
#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/render/Mesh.h"

namespace eng {
class GameObject;
}

// The eleven ball skins. A skin is one vertex-coloured mesh, a ball 1 across centred 0.5 above
// its node (the ball's model pivot sits where the ball touches the road and scales with its
// score), so every skin draws in one call with the shared material.
namespace BallSkins {

// The colour a skin is painted with when the configuration gives none.
eng::Color DefaultColor(BallId id);
// The skin's mesh, built once per engine for each skin and colour.
eng::MeshRef Mesh(BallId id, eng::Color color);
// Puts the skin under `holder` on a rolling joint; a second call replaces the first look.
eng::GameObject* Dress(eng::GameObject& holder, BallId id, eng::Color color);
// The plain ball enemy balls use: one mesh whose look comes from the renderer's material.
eng::MeshRef PlainMesh();

}  // namespace BallSkins

// Turns a ball's model about its centre by the distance its node travels over the road, so the
// skin rolls at the true speed of the run, stops when the ball stops and never spins on a jump.
class BallRoll : public eng::Component {
public:
    static constexpr bool kPresentationOnly = true;
    void Start() override;
    void LateUpdate() override;

    // Of the ball in the joint's own units; the world size follows the score's scaling.
    float radius = 0.5f;

private:
    eng::Vector3 last{0, 0, 0};
    bool hasLast = false;
};
