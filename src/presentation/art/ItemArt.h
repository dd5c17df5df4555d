#pragma once

#include "frame/Enums.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/render/Material.h"

namespace eng {
class Camera;
class GameObject;
class MeshRenderer;
}  // namespace eng

// The look of everything a map puts on its road. Each call dresses an item the track code has
// already built (its volumes and behaviour stay as they are): the plain "Model" renderer the
// item made is kept, so whatever the behaviour tints or hides still works, and gets our mesh;
// frames, posts, spikes and arrows are added beside it.
namespace ItemArt {

// Any kind of the map object list. False when the kind draws nothing (the invisible markers of
// a fall or of the three-way lanes get a small sign instead, and report true).
bool DressMapObject(eng::GameObject& root, MapObjectType type);
// One orb node (a child holding the orb's renderer).
void DressOrb(eng::GameObject& orb, MapObjectType orbKind);
// The score gate: its "Left Glass" and "Right Glass" halves, posts and sign plates.
void DressScoreGate(eng::GameObject& root);
// The gate that stops enemy balls: a framed violet panel.
void DressEnemyGate(eng::GameObject& root);
// An enemy ball's model node (holding its renderer): our ball mesh, and the beatable / unbeatable
// looks painted green and red.
void DressEnemyBall(eng::GameObject& model, const eng::MaterialRef& greenMat,
                    const eng::MaterialRef& redMat);

}  // namespace ItemArt

// The motion of a moving obstacle's model: spinning, swinging or sliding through a cycle, its
// start phase read from the item's animation controller ("cycle", 0..1) so neighbouring
// obstacles move out of step.
class ItemMotion : public eng::Component {
public:
    static constexpr bool kPresentationOnly = true;  // moves models; the volumes stay on the item
    enum class Kind { Spin, Swing, Slide, Bob };
    Kind kind = Kind::Spin;
    float period = 2.0f;    // seconds per cycle
    float amount = 360.0f;  // degrees for spin / swing, units for slide / bob
    eng::Vector3 axis{0, 1, 0};

    void Start() override;
    void Update() override;
    // Places the model at `t` seconds into its cycle.
    void Pose(float t);

private:
    eng::Vector3 restPosition{0, 0, 0};
    eng::Quaternion restRotation{1, 0, 0, 0};
    float phase = 0.0f;
    float elapsed = 0.0f;
    double startTime = 0.0;  // game clock at Start, less that frame
    bool started = false;
    eng::Ref<eng::Camera> camera;  // the main camera when last looked up
};
