/*
 * Gives road items their look in code: meshes are put together from simple coloured shapes,
 * fetched by key through the art cache and hung on model nodes under each item. The public
 * dressing functions choose a drawing by item type, reuse the nodes and renderers an item already
 * has, and add frames as separate art parts. Moving items also get an ItemMotion, whose settings
 * are filled in here and which then poses the model from the game clock. The model is placed
 * before its motion begins, because every pose is worked out from the rest position and rotation
 * read at that point. Gate halves also get a plate that follows their sign text.
 */
#include "presentation/art/ItemArt.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "frame/Tags.h"
#include "platform/core/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/render/Camera.h"
#include "platform/core/render/MeshRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "presentation/art/ArtKit.h"
#include "presentation/art/ArtPalette.h"
#include "presentation/art/BallSkins.h"

namespace {

// Beyond the far plane by more than the largest item model and its swing away from the item
// that holds it: no part of it can be seen.
constexpr float kMotionReachMargin = 16.0f;

using eng::Color;
using eng::Vector3;
namespace P = ArtPalette;
namespace S = ArtShapes;

// Items that span the road are this wide (the road itself is 7).
constexpr float kSpan = 7.4f;

// The key is all that tells one mesh from another, so whatever a drawing varies by must be in it:
// the orbs put their colour's hex code there, and the lane signs use "start" and "end". Two
// drawings under one key would be taken for the same mesh.
eng::MeshRef Cached(const std::string& key, const std::function<void(MeshBuilder&)>& draw) {
    return ArtCache::Current().Mesh("item_" + key, [&] {
        MeshBuilder b;
        draw(b);
        return b.Build("item_" + key);
    });
}

// Looks at direct children only and returns the first match, or null when there is none. A deeper
// node needs one call per level, as AddSignPlate does for the label and its text.
eng::GameObject* ChildNamed(eng::GameObject& root, const std::string& name) {
    for (eng::Transform* child : root.transform()->Children())
        if (child->gameObject()->GetName() == name) return child->gameObject();
    return nullptr;
}

// The item's own model node, made when the item drew none.
eng::GameObject* Model(eng::GameObject& root, const char* name = "Model") {
    // Reusing the node by name is what lets an item be dressed again without a second model piling
    // up under it.
    if (eng::GameObject* m = ChildNamed(root, name)) return m;
    eng::GameObject* m = root.GetEngine().CreateGameObject(name, root.transform());
    return m;
}

// Gives a model node our mesh (and material, when given) at `position`, unscaled.
eng::MeshRenderer* Use(eng::GameObject& model, const eng::MeshRef& mesh,
                       const eng::MaterialRef& material, Vector3 position) {
    // A null material means "keep what is there": an existing renderer holds on to its own
    // material, and only a newly added one falls back to the lit material. The glass pane and the
    // enemy gate rely on this. The renderer is returned so that the caller can go on to set its
    // colour.
    auto* r = model.GetComponent<eng::MeshRenderer>();
    if (r == nullptr)
        r = model.AddComponent<eng::MeshRenderer>(mesh,
                                                  material ? material : ArtCache::Current().Lit());
    r->mesh = mesh;
    if (material) r->material = material;
    // The meshes are drawn at their final size, so a scale left on the node would stretch them.
    model.transform()->SetLocalScale(eng::Vec3::one);
    model.transform()->SetLocalPosition(position);
    return r;
}

// Unlike Use with a null material, this replaces both the material and the renderer's colour, so
// nothing of an earlier look remains on the node.
eng::MeshRenderer* UseLit(eng::GameObject& model, const eng::MeshRef& mesh, Vector3 position) {
    eng::MeshRenderer* r = Use(model, mesh, ArtCache::Current().Lit(), position);
    r->color = Color::white;
    return r;
}

// Stacks the bands upward from y = 0, with colour a on even bands and c on odd ones. A height of
// 2.2 in 5 bands gives bands 0.44 high centred at 0.22, 0.66 and so on up to 1.98; an odd count
// starts and ends on a.
void Stripes(MeshBuilder& b, float height, float radius, Color a, Color c, int bands) {
    const float h = height / static_cast<float>(bands);
    for (int i = 0; i < bands; ++i)
        b.Add(S::Tube(), i % 2 ? c : a, {0, h * (static_cast<float>(i) + 0.5f), 0}, {},
              {radius * 2, h, radius * 2});
}

// `at` is the foot of the post, not its middle: the pole is centred half its height above it, so a
// post of 3.1 has its pole centred at 1.55.
void Post(MeshBuilder& b, Vector3 at, float height, Color c) {
    b.Add(S::Tube(), c, at + Vector3(0, height * 0.5f, 0), {}, {0.28f, height, 0.28f});
    b.Add(S::Ball(), c, at + Vector3(0, height, 0), {}, Vector3(0.34f));
    b.Add(S::Tube(), P::steelDark, at + Vector3(0, 0.05f, 0), {}, {0.44f, 0.1f, 0.44f});
}

// Reuses an existing ItemMotion, so dressing twice changes the settings instead of setting two
// motions against each other on one transform. For Spin and Swing the amount is in degrees, for
// Slide and Bob it is a distance; the period is in seconds.
void Motion(eng::GameObject& model, ItemMotion::Kind kind, float period, float amount,
            Vector3 axis = {0, 1, 0}) {
    auto* m = model.GetComponent<ItemMotion>();
    if (m == nullptr) m = model.AddComponent<ItemMotion>();
    m->kind = kind;
    m->period = period;
    m->amount = amount;
    m->axis = axis;
}

// Blue is also the answer for every kind that is neither red nor yellow.
Color OrbColor(MapObjectType kind) {
    if (kind == MapObjectType::Orb_Red) return P::orbRed;
    if (kind == MapObjectType::Orb_yellow) return P::orbYellow;
    return P::orbBlue;
}

// Each drawing is laid out around the model's origin, because Spin and Swing turn the node about
// that point. A shape that must turn about its edge is therefore drawn off centre and the node is
// moved back to make up for it.
void DressObstacle(eng::GameObject& root, MapObjectType type) {
    eng::GameObject& model = *Model(root);
    switch (type) {
        case MapObjectType::Dinh:  // a bed of steel spikes
            UseLit(
                model,
                Cached(
                    "spikes",
                    [](MeshBuilder& b) {
                        b.Add(S::SoftCube(), P::steelDark, {0, 0.08f, 0}, {}, {2.4f, 0.16f, 1.2f});
                        // Five columns by two rows: x runs from -0.96 to 0.96 in steps of 0.48,
                        // and z is -0.27 or 0.27, which keeps the spikes inside the 2.4 by 1.2
                        // plate.
                        for (int x = 0; x < 5; ++x)
                            for (int z = 0; z < 2; ++z)
                                b.Add(S::Cone(), P::steel,
                                      {-0.96f + 0.48f * static_cast<float>(x), 0.4f,
                                       -0.27f + 0.54f * static_cast<float>(z)},
                                      {}, {0.34f, 0.5f, 0.34f});
                        b.Add(S::Cube(), P::hazardStripe, {0, 0.17f, -0.58f}, {},
                              {2.4f, 0.04f, 0.06f});
                    }),
                {0, 0, 0});
            return;
        case MapObjectType::go_1:  // a log across the road
            UseLit(
                model,
                Cached("log",
                       [](MeshBuilder& b) {
                           b.Add(S::Tube(), P::wood, {0, 0.4f, 0}, {0, 0, 90}, {0.8f, 3.0f, 0.8f});
                           // The log is 3.0 long, so its ends are at 1.5 either side. The pale
                           // disc, 0.02 thick and centred at 1.51, starts right at the end face.
                           for (float x : {-1.51f, 1.51f}) {
                               b.Add(S::Tube(), Color(0.95f, 0.8f, 0.55f, 1), {x, 0.4f, 0},
                                     {0, 0, 90}, {0.7f, 0.02f, 0.7f});
                               // The factor 1.003 moves the dark heart out to about 1.5145,
                               // leaving its face some 0.005 in front of the pale disc. In the
                               // same plane the two would flicker.
                               b.Add(S::Tube(), P::woodDark, {x * 1.003f, 0.4f, 0}, {0, 0, 90},
                                     {0.3f, 0.02f, 0.3f});
                           }
                           // These rings are 0.82 across on a log of 0.8, so they stand 0.01 proud
                           // of the bark and stay visible.
                           for (float x : {-0.8f, 0.3f, 1.0f})
                               b.Add(S::Tube(), P::woodDark, {x, 0.4f, 0}, {0, 0, 90},
                                     {0.82f, 0.08f, 0.82f});
                           b.Add(S::Pill(), P::leaf, {-0.4f, 0.82f, 0}, {0, 0, 70},
                                 {0.08f, 0.1f, 0.05f});
                       }),
                {0, 0, 0});
            return;
        case MapObjectType::Chuy_gai:  // a spiked ball on a post
            UseLit(
                model,
                Cached("mace",
                       [](MeshBuilder& b) {
                           // The node is raised by 0.9 and the post reaches from the ball's centre
                           // 0.9 down, so its foot meets the item's ground level.
                           b.Add(S::Tube(), P::steelDark, {0, -0.45f, 0}, {}, {0.22f, 0.9f, 0.22f});
                           b.Add(S::Ball(), P::hazard, {}, {}, Vector3(1.1f));
                           for (int i = 0; i < 14; ++i) {
                               // Spreads 14 spikes evenly over the ball by giving each an equal
                               // step in height. The half step keeps y between about 0.929 and
                               // -0.929, so no spike sits exactly on a pole and the square root
                               // below always has a positive argument.
                               const float y = 1.0f - 2.0f * (static_cast<float>(i) + 0.5f) / 14.0f;
                               const float r = std::sqrt(1.0f - y * y);
                               // Each spike is turned about 137.5 degrees further round than the
                               // last, so neighbours in height do not line up in columns.
                               const float a = static_cast<float>(i) * 2.39996f;
                               const Vector3 d(r * std::cos(a), y, r * std::sin(a));
                               // Turns the cone's upright axis to point along d: pitch is the tilt
                               // away from straight up and yaw the heading around the vertical.
                               // The first spike has y = 0.929 and so tilts by about 22 degrees. d
                               // has length 1, which keeps acos within its range.
                               const float pitch = std::acos(d.y) * eng::kRad2Deg;
                               const float yaw = std::atan2(d.x, d.z) * eng::kRad2Deg;
                               b.Add(S::Cone(), P::steel, d * 0.62f, {pitch, yaw, 0},
                                     {0.22f, 0.34f, 0.22f});
                           }
                       }),
                {0, 0.9f, 0});
            Motion(model, ItemMotion::Kind::Spin, 3.0f, 360.0f);
            return;
        case MapObjectType::tru_can_static:
        case MapObjectType::tru_can_dynamic:  // a striped barrier post
            UseLit(
                model,
                Cached("barrier",
                       [](MeshBuilder& b) {
                           Stripes(b, 2.2f, 0.45f, P::hazard, P::white, 5);
                           b.Add(S::Ball(), P::hazardStripe, {0, 2.25f, 0}, {}, {0.9f, 0.5f, 0.9f});
                           b.Add(S::Tube(), P::steelDark, {0, 0.05f, 0}, {}, {1.1f, 0.1f, 1.1f});
                       }),
                {0, 0, 0});
            // Both barrier types share one mesh; only the dynamic one moves, up to 1.6 to either
            // side of its place along x, with a full there-and-back in 2.4 seconds.
            if (type == MapObjectType::tru_can_dynamic)
                Motion(model, ItemMotion::Kind::Slide, 2.4f, 1.6f, {1, 0, 0});
            return;
        case MapObjectType::Ban_le:  // a paddle door swinging on its hinge post
            UseLit(
                model,
                Cached(
                    "door",
                    [](MeshBuilder& b) {
                        // The hinge post stands on the model's origin and the paddle is centred
                        // 1.3 to its side. With the node moved by -1.3, the resting paddle covers
                        // -1.2 to 1.2 around the item while Swing still turns it about the post.
                        // Change one 1.3 and the other must follow.
                        b.Add(S::Tube(), P::steelDark, {0, 0.8f, 0}, {}, {0.3f, 1.6f, 0.3f});
                        b.Add(S::SoftCube(), P::hazard, {1.3f, 0.8f, 0}, {}, {2.4f, 1.1f, 0.25f});
                        b.Add(S::Cube(), P::hazardStripe, {1.3f, 0.8f, 0}, {},
                              {2.2f, 0.18f, 0.27f});
                    }),
                {-1.3f, 0, 0});
            // 75 degrees is the reach to each side of the rest pose, so the door sweeps 150
            // degrees in all.
            Motion(model, ItemMotion::Kind::Swing, 2.2f, 75.0f);
            return;
        case MapObjectType::Bay_xoay:  // a low three-bladed spinner
            UseLit(
                model,
                Cached("spinner",
                       [](MeshBuilder& b) {
                           b.Add(S::Tube(), P::steelDark, {0, 0.35f, 0}, {}, {0.6f, 0.7f, 0.6f});
                           for (int i = 0; i < 3; ++i) {
                               // The same angle places a blade and turns it. A yaw of a carries +z
                               // to (sin a, cos a), and the blade is long in z, so each one points
                               // straight out, from 0.1 to 1.4 from the axis.
                               const float a = static_cast<float>(i) * 120.0f;
                               const float r = a * eng::kDeg2Rad;
                               b.Add(S::SoftCube(), i % 2 ? P::hazard : P::hazardDark,
                                     {0.75f * std::sin(r), 0.5f, 0.75f * std::cos(r)}, {0, a, 0},
                                     {0.3f, 0.35f, 1.3f});
                           }
                           b.Add(S::Ball(), P::hazardStripe, {0, 0.75f, 0}, {}, {0.5f, 0.3f, 0.5f});
                       }),
                {0, 0, 0});
            Motion(model, ItemMotion::Kind::Spin, 1.6f, 360.0f);
            return;
        case MapObjectType::gay_xoay:  // a long bar turning on a short post
            UseLit(
                model,
                Cached(
                    "bar",
                    [](MeshBuilder& b) {
                        b.Add(S::Tube(), P::steelDark, {0, 0.4f, 0}, {}, {0.4f, 0.8f, 0.4f});
                        // The quarter turn about z lays the upright pill along x; the white bands
                        // get the same turn and are slightly thicker so that they show around it.
                        b.Add(S::Pill(), P::hazard, {0, 0.8f, 0}, {0, 0, 90}, {0.4f, 1.3f, 0.4f});
                        for (float x : {-1.1f, 1.1f})
                            b.Add(S::Tube(), P::white, {x, 0.8f, 0}, {0, 0, 90},
                                  {0.42f, 0.2f, 0.42f});
                    }),
                {0, 0, 0});
            Motion(model, ItemMotion::Kind::Spin, 2.0f, 360.0f);
            return;
        case MapObjectType::tru_bua_quay_clockwise:
        case MapObjectType::tru_bua_quay_counter_clockwise:  // a hammer circling its pillar
            UseLit(
                model,
                Cached("hammer",
                       [](MeshBuilder& b) {
                           Stripes(b, 1.8f, 0.3f, P::steelDark, P::steel, 4);
                           // The handle is 1.6 long and centred at 0.8, so it runs from the
                           // pillar's axis to the middle of the hammer head at x = 1.6. Only the
                           // pillar is centred on the turning axis, which makes the head circle
                           // it.
                           b.Add(S::Tube(), P::woodDark, {0.8f, 1.2f, 0}, {0, 0, 90},
                                 {0.14f, 1.6f, 0.14f});
                           b.Add(S::SoftCube(), P::hazard, {1.6f, 1.2f, 0}, {}, {0.5f, 0.7f, 0.9f});
                           b.Add(S::Cube(), P::hazardStripe, {1.6f, 1.2f, 0}, {},
                                 {0.52f, 0.12f, 0.92f});
                       }),
                {0, 0, 0});
            // The two directions share one mesh and differ only in the sign of the amount.
            Motion(model, ItemMotion::Kind::Spin, 2.4f,
                   type == MapObjectType::tru_bua_quay_clockwise ? 360.0f : -360.0f);
            return;
        case MapObjectType::Tru_zoay:  // a tall pillar with spiral fins
        // A type without a drawing of its own also ends up as the twister, so a new obstacle type
        // appears as this pillar until it gets a case.
        default:
            UseLit(model,
                   Cached("twister",
                          [](MeshBuilder& b) {
                              b.Add(S::Tube(), P::steel, {0, 1.1f, 0}, {}, {0.5f, 2.2f, 0.5f});
                              // Each fin is centred on the pillar and sticks out on both sides,
                              // turned 45 degrees from the one below. Fin 4, at 180 degrees,
                              // therefore lies in line with fin 0. The heights run from 0.25 to
                              // 2.07 on a pillar of 2.2.
                              for (int i = 0; i < 8; ++i)
                                  b.Add(S::SoftCube(), i % 2 ? P::hazard : P::hazardStripe,
                                        {0, 0.25f + 0.26f * static_cast<float>(i), 0},
                                        {0, 45.0f * static_cast<float>(i), 0},
                                        {2.2f, 0.18f, 0.26f});
                          }),
                   {0, 0, 0});
            Motion(model, ItemMotion::Kind::Spin, 1.8f, 360.0f);
            return;
    }
}

// A low sign standing beside the road: two posts and a bar, with arrows when `arrows`.
void LaneSign(eng::GameObject& root, const std::string& key, Color bar, bool arrows) {
    // Old art is cleared before the new is added, so dressing again does not stack signs. The bar
    // colour and the arrows are baked into the mesh, so each key must always come with the same
    // pair of them.
    ArtParts::ClearArt(root);
    ArtParts::Add(
        root, "Lane Sign", Cached("lanes_" + key, [&](MeshBuilder& b) {
            // The posts stand at x = -3.7 and 3.7, which puts their poles just outside the road's
            // edges at 3.5. The arrows below mark lane centres 2.3 apart, and the lane marks at
            // 1.15 fall halfway between them.
            for (float x : {-kSpan * 0.5f, kSpan * 0.5f}) Post(b, {x, 0, 0}, 2.6f, P::white);
            b.Add(S::SoftCube(), bar, {0, 2.5f, 0}, {}, {kSpan, 0.36f, 0.2f});
            if (arrows)
                for (float x : {-2.3f, 0.0f, 2.3f})
                    b.Add(S::Arrow(), P::laneArrow, {x, 0.03f, -1.2f}, {}, {1.0f, 1.0f, 1.2f});
            // Lane marks where the road splits into three.
            for (float x : {-1.15f, 1.15f})
                for (int k = 0; k < 4; ++k)
                    b.Add(S::Cube(), P::lane, {x, 0.02f, 1.0f + 2.0f * static_cast<float>(k)}, {},
                          {0.14f, 0.03f, 1.2f});
        }));
}

// A dark rounded plate behind a gate half's sign: white numbers on light tinted glass in front of
// a bright sky read badly. It is as wide as the number and fades with it as the gate does.
class GateSignPlate : public eng::Component {
public:
    static constexpr bool kPresentationOnly = true;
    static constexpr float kAlpha = 0.55f;
    // The sign text to follow. It may come back null, which LateUpdate checks for before using it.
    eng::Ref<eng::GameObject> textObject;

    // Copies the fade on every call but measures the text only when its wording changes, so a
    // change of font size alone does not resize the plate.
    void LateUpdate() override {
        auto* image = gameObject()->GetComponent<eng::Image>();
        eng::GameObject* holder = textObject.Get();
        const eng::Text* text = holder ? holder->GetComponent<eng::Text>() : nullptr;
        if (image == nullptr || text == nullptr) return;
        // The plate's own alpha is multiplied by the text's: a text faded to 0.5 leaves the plate
        // at 0.275. With no text the plate is hidden, as there would be nothing in front of it.
        image->color.a = text->text.empty() ? 0.0f : kAlpha * text->color.a;
        if (text->text != sized) {
            sized = text->text;
            // The minimum of 0.8 font sizes keeps a narrow number from getting a sliver of a
            // plate, and half a font size is added as margin. At font size 40, a text 70 wide
            // gives 90, and one 10 wide gives 32 + 20 = 52; the height is 46 for both.
            const float width =
                std::max(text->GetPreferredWidth(), text->fontSize * 0.8f) + text->fontSize * 0.5f;
            GetComponent<eng::RectTransform>()->SetSizeDelta({width, text->fontSize * 1.15f});
        }
    }

private:
    // Starts as a control character rather than empty, so that the first comparison fails and the
    // plate gets measured even if the text is still empty.
    std::string sized = "\x01";  // the text the plate was last sized for
};

void AddSignPlate(eng::GameObject& glass) {
    eng::GameObject* label = ChildNamed(glass, "Label");
    eng::GameObject* textObject = label ? ChildNamed(*label, "Text") : nullptr;
    // Does nothing when the glass has no label with a text, and adds no second plate when the gate
    // is dressed again. A text can only have been found through a label, so the label is not null
    // when it is used here.
    if (textObject == nullptr || ChildNamed(*label, "Sign Plate")) return;
    eng::GameObject* plate = glass.GetEngine().CreateGameObject("Sign Plate", label->transform());
    // GateSignPlate sets the size through this component without a null check, so the plate cannot
    // do without it.
    plate->AddComponent<eng::RectTransform>();
    auto* image = plate->AddComponent<eng::Image>();
    image->sprite = "rounded";
    image->color = P::ink;
    image->color.a = 0.0f;  // until it knows its number
    // The plate is only a backdrop and must not catch pointer input.
    image->raycastTarget = false;
    plate->transform()->SetSiblingIndex(0);  // under the text
    plate->AddComponent<GateSignPlate>()->textObject = textObject;
}

}  // namespace

namespace ItemArt {

// Expects the node that stands for the orb itself. The picture goes on a "Gem" child, which is
// reused on a second call, and the orb's own renderer is removed so that no still copy shows
// behind the turning one.
void DressOrb(eng::GameObject& orb, MapObjectType orbKind) {
    const Color c = OrbColor(orbKind);
    // The colour is baked into the mesh, so its hex code goes into the key: orbs of one colour
    // share a mesh and other colours get their own.
    const std::string key = c.ToHex();
    auto* r = orb.GetComponent<eng::MeshRenderer>();
    eng::MeshRef mesh = Cached("orb_" + key, [&](MeshBuilder& b) {
        b.Add(S::Gem(), c, {}, {0, 0, 0}, {0.8f, 0.8f, 0.8f});
        b.Add(S::Gem(), ArtPalette::white, {0.12f, 0.14f, -0.22f}, {}, Vector3(0.16f));
        b.Add(S::Ring(), Color::Lerp(c, P::white, 0.45f), {}, {0, 0, 0}, {1.2f, 0.6f, 1.2f});
    });
    // The gem turns on a node of its own: the orb's node holds its trigger volume, and a road of
    // thousands of orbs would otherwise move thousands of volumes every frame.
    if (r != nullptr) eng::Destroy(r);
    eng::GameObject* gem = Model(orb, "Gem");
    auto* shown = gem->GetComponent<eng::MeshRenderer>();
    if (shown == nullptr)
        shown = gem->AddComponent<eng::MeshRenderer>(mesh, ArtCache::Current().Lit());
    shown->mesh = mesh;
    // Set on every call, so it also replaces the lit material that a new renderer was just created
    // with.
    shown->material = ArtCache::Current().Glow();
    shown->color = Color::white;
    // The gem hangs under this node and would inherit its scale.
    orb.transform()->SetLocalScale(eng::Vec3::one);
    Motion(*gem, ItemMotion::Kind::Spin, 2.5f, 360.0f);
}

// Returns true when the item was given a look, and false when nothing was drawn: for the lane
// switch, the end of the road, and an orb row without any child named "Orb".
bool DressMapObject(eng::GameObject& root, MapObjectType type) {
    switch (type) {
        case MapObjectType::Orb_blue:
        case MapObjectType::Orb_yellow:
        case MapObjectType::Orb_Red: {
            // A single orb may come with a child named "Orb"; without one, a model node is made to
            // take its place.
            eng::GameObject* orb = ChildNamed(root, "Orb");
            DressOrb(orb ? *orb : *Model(root), type);
            return true;
        }
        case MapObjectType::Vang_do_xanh:
        case MapObjectType::vang_xanh_do:
        case MapObjectType::xanh_do_vang:
        case MapObjectType::ba_xanh:
        case MapObjectType::red_green:
        case MapObjectType::green_red: {
            // Each orb of the row keeps the colour its tag gives it.
            bool any = false;
            // DressOrb adds its gem below the orb and not below the root, so the list of children
            // being walked does not change during the loop.
            for (eng::Transform* child : root.transform()->Children()) {
                eng::GameObject* o = child->gameObject();
                if (o->GetName() != "Orb") continue;
                const std::string& tag = o->GetTag();
                // The row's own type plays no part here. A tag that is neither red nor yellow
                // gives a blue orb.
                const MapObjectType kind = tag == Tags::TAG_ORB_RED      ? MapObjectType::Orb_Red
                                           : tag == Tags::TAG_ORB_YELLOW ? MapObjectType::Orb_yellow
                                                                         : MapObjectType::Orb_blue;
                DressOrb(*o, kind);
                any = true;
            }
            return any;
        }
        case MapObjectType::Bumper:
            UseLit(
                *Model(root),
                Cached("bumper",
                       [](MeshBuilder& b) {
                           // Eight pills laid end to end across the 7.4 span: they are 0.925 apart
                           // with centres from -3.2375 to 3.2375, and the length scale of 0.4625
                           // is half that spacing. Both numbers come from the count of 8 and must
                           // change with it.
                           for (int i = 0; i < 8; ++i)
                               b.Add(S::Pill(), i % 2 ? P::white : P::bumper,
                                     {-kSpan * 0.5f + kSpan / 8.0f * (static_cast<float>(i) + 0.5f),
                                      0, 0},
                                     {0, 0, 90}, {0.42f, kSpan / 16.0f, 0.6f});
                           for (float x : {-kSpan * 0.5f, kSpan * 0.5f})
                               b.Add(S::Ball(), P::bumper, {x, 0, 0}, {}, Vector3(0.5f));
                       }),
                {0, 0.22f, 0});
            return true;
        case MapObjectType::jump:
            UseLit(
                *Model(root),
                Cached("jump",
                       [](MeshBuilder& b) {
                           b.Add(S::SoftCube(), P::gold, {0, -0.02f, 0}, {}, {2.7f, 0.2f, 2.7f});
                           // The top of this pad is at 0.16, so the arrows at 0.17 lie just above
                           // it instead of sinking in.
                           b.Add(S::SoftCube(), P::jumpPad, {0, 0.06f, 0}, {}, {2.4f, 0.2f, 2.4f});
                           for (int k = 0; k < 3; ++k)
                               b.Add(S::Arrow(), P::jumpArrow,
                                     {0, 0.17f, -0.75f + 0.7f * static_cast<float>(k)}, {},
                                     {1.2f, 1.0f, 0.8f});
                       }),
                {0, 0.1f, 0});
            return true;
        case MapObjectType::khung_kinh: {
            // The behaviour fades and breaks the pane; the frame around it is ours.
            Use(*Model(root),
                Cached("glass_pane",
                       [](MeshBuilder& b) {
                           // Passing a null material further down leaves the pane with the
                           // material the behaviour works on. The pane is 2.9 high and raised by
                           // 1.5, so it covers 0.05 to 2.95 above the ground.
                           b.Add(S::Cube(), P::white, {}, {}, {kSpan - 0.3f, 2.9f, 0.1f});
                           for (float x : {-2.2f, -1.6f, 1.9f})
                               b.Add(S::Cube(), P::white, {x, 0.5f, -0.06f}, {0, 0, 35},
                                     {0.12f, 1.6f, 0.01f});
                       }),
                nullptr, {0, 1.5f, 0});
            // The posts are a separate art part, so they do not fade or break along with the
            // pane's model.
            ArtParts::ClearArt(root);
            ArtParts::Add(root, "Glass Frame", Cached("glass_frame", [](MeshBuilder& b) {
                              for (float x : {-kSpan * 0.5f, kSpan * 0.5f})
                                  Post(b, {x, 0, 0}, 3.1f, P::glassFrame);
                          }));
            return true;
        }
        case MapObjectType::speed:
            Use(*Model(root),
                Cached("speed",
                       [](MeshBuilder& b) {
                           b.Add(S::Cube(), P::speedZone, {0, 0, 0}, {}, {3.4f, 0.02f, 5.0f});
                           // The arrows sit at z = -1.8, -0.6, 0.6 and 1.8, evenly spread and
                           // symmetric within the 5.0 long zone.
                           for (int k = 0; k < 4; ++k)
                               b.Add(S::Arrow(), P::speedArrow,
                                     {0, 0.03f, -1.8f + 1.2f * static_cast<float>(k)}, {},
                                     {2.0f, 0.5f, 1.0f});
                       }),
                ArtCache::Current().Glow(), {0, 0.03f, 0})
                ->color = Color::white;
            return true;
        case MapObjectType::tripath_start:
            LaneSign(root, "start", P::laneArrow, true);
            return true;
        case MapObjectType::tripath_end:
            LaneSign(root, "end", P::orbGreen, false);
            return true;
        case MapObjectType::tripath_switch:
            return false;
        case MapObjectType::End_Of_Road:
            return false;
        default:
            // Every type not named above counts as an obstacle, and DressObstacle has a drawing
            // even for those it does not know, so this can report success.
            DressObstacle(root, type);
            return true;
    }
}

void DressScoreGate(eng::GameObject& root) {
    // The two halves keep their own tinted material: the gate colours them good or bad.
    const eng::MeshRef half = Cached("gate_half", [](MeshBuilder& b) {
        // Each half is 3.7 - 0.3 = 3.4 wide, which leaves a gap of 0.15 at either side for the
        // posts.
        b.Add(S::SoftCube(), P::white, {}, {}, {kSpan * 0.5f - 0.3f, 2.9f, 0.12f});
        b.Add(S::Cube(), P::white, {0, 1.0f, -0.07f}, {}, {kSpan * 0.5f - 0.9f, 0.06f, 0.01f});
    });
    for (const char* name : {"Left Glass", "Right Glass"})
        if (eng::GameObject* g = ChildNamed(root, name)) {
            // Only the mesh is swapped, and only where a renderer exists; a gate lacking one of
            // the two halves is simply dressed without it.
            auto* r = g->GetComponent<eng::MeshRenderer>();
            if (r != nullptr) r->mesh = half;
            g->transform()->SetLocalScale(eng::Vec3::one);
            AddSignPlate(*g);
        }
    ArtParts::ClearArt(root);
    ArtParts::Add(
        root, "Gate Frame", Cached("gate_frame", [](MeshBuilder& b) {
            // The middle post stands where the two halves meet, so each half is framed on both
            // sides.
            for (float x : {-kSpan * 0.5f, 0.0f, kSpan * 0.5f})
                Post(b, {x, 0, 0}, 3.1f, P::gatePost);
            b.Add(S::SoftCube(), P::gatePost, {0, 3.1f, 0}, {}, {kSpan + 0.3f, 0.22f, 0.3f});
        }));
}

void DressEnemyGate(eng::GameObject& root) {
    Use(*Model(root),
        Cached("enemy_gate",
               [](MeshBuilder& b) {
                   b.Add(S::Cube(), P::white, {}, {}, {kSpan - 0.3f, 2.9f, 0.1f});
                   // Six bars 1.16 apart, from -2.9 to 2.9, so they lie evenly about the middle.
                   // They stand slightly in front of the pane's face at -0.05.
                   for (int i = 0; i < 6; ++i)
                       b.Add(S::Cube(), P::white,
                             {-2.9f + 1.16f * static_cast<float>(i), 0, -0.06f}, {},
                             {0.08f, 2.9f, 0.01f});
               }),
        nullptr, {0, 1.5f, 0});
    ArtParts::ClearArt(root);
    ArtParts::Add(
        root, "Enemy Gate Frame", Cached("enemy_gate_frame", [](MeshBuilder& b) {
            for (float x : {-kSpan * 0.5f, kSpan * 0.5f})
                Post(b, {x, 0, 0}, 3.1f, P::enemyGatePost);
            b.Add(S::SoftCube(), P::enemyGatePost, {0, 3.1f, 0}, {}, {kSpan + 0.3f, 0.26f, 0.3f});
            for (float x : {-1.2f, 0.0f, 1.2f})
                b.Add(S::Gem(), P::enemyRed, {x, 3.1f, -0.18f}, {}, Vector3(0.3f));
        }));
}

void DressEnemyBall(eng::GameObject& model, const eng::MaterialRef& greenMat,
                    const eng::MaterialRef& redMat) {
    // This recolours the material objects passed in, not copies, so whatever else uses the same
    // material changes colour too. Either one may be null: it is then skipped, and a new renderer
    // without a red material gets the lit one.
    if (greenMat) greenMat->color = P::enemyGreen;
    if (redMat) redMat->color = P::enemyRed;
    auto* r = model.GetComponent<eng::MeshRenderer>();
    if (r == nullptr)
        r = model.AddComponent<eng::MeshRenderer>(BallSkins::PlainMesh(),
                                                  redMat ? redMat : ArtCache::Current().Lit());
    // Replaces the plain mesh that a new renderer was created with a moment ago, so old and new
    // renderers end up with the same face.
    r->mesh = ArtCache::Current().Mesh("enemy_ball", [] {
        MeshBuilder b;
        b.Add(S::Ball(), P::white, {}, {}, Vector3(1.0f));
        // Angry brows and eyes: these balls are rivals.
        for (float s : {-1.0f, 1.0f}) {
            // The face looks towards -z. On a ball of radius 0.5, the pupils sit further out than
            // the eye whites, at -0.47 against -0.42, so that they are not buried in them.
            b.Add(S::Ball(), P::eyeWhite, {s * 0.16f, 0.08f, -0.42f}, {}, {0.16f, 0.18f, 0.08f});
            b.Add(S::Ball(), P::pupil, {s * 0.16f, 0.06f, -0.47f}, {}, {0.08f, 0.09f, 0.04f});
            // The sign of s mirrors the tilt, so both brows drop towards the middle of the face.
            b.Add(S::Cube(), P::pupil, {s * 0.16f, 0.2f, -0.44f}, {0, 0, s * 20.0f},
                  {0.18f, 0.04f, 0.04f});
        }
        return b.Build("enemy_ball");
    });
    model.transform()->SetLocalScale(eng::Vec3::one);
    if (model.GetComponent<BallRoll>() == nullptr) model.AddComponent<BallRoll>();
}

}  // namespace ItemArt

// Records the rest pose that all later poses build on, so the model must be in its place by now.
void ItemMotion::Start() {
    eng::Transform* t = transform();
    restPosition = t->GetLocalPosition();
    restRotation = t->GetLocalRotation();
    // The phase counts in whole cycles: 0.25 starts the item a quarter period ahead. Items whose
    // animator holds different "cycle" values move out of step; without an animator the phase
    // keeps the value it had.
    if (const eng::Animator* a = gameObject()->GetComponentInParent<eng::Animator>())
        phase = a->GetFloat("cycle");
    started = true;
    // The clock counts this frame too, as the first Update does.
    startTime = eng::Time::TimeAsDouble() - eng::Time::DeltaTime();
    Pose(0.0f);
}

void ItemMotion::Update() {
    // Read off the game clock rather than summed per frame: an item left dormant far down the
    // road comes back in the pose it is due.
    elapsed = static_cast<float>(eng::Time::TimeAsDouble() - startTime);
    // A long road holds thousands of moving items and the camera sees the few ahead. The pose
    // depends on the elapsed time alone, so an item out past the far plane can wait and takes up
    // exactly its due pose on the frame it comes back into reach. Its transform then stays
    // unchanged, which also spares every later reader of its world placement.
    if (const eng::Camera* kept = eng::Camera::Main(camera)) {
        // The reach is a sphere around the camera, so items behind it are posed as well. With a
        // far plane of 100 it is 116, and comparing squares (13456) saves a square root per item.
        // Without a camera the test is skipped and every item is posed.
        const float reach = kept->farClipPlane + kMotionReachMargin;
        // Measured from the item the model sits on, which the motion leaves in place, so a
        // moving model's own placement is not worked out for the test alone.
        const eng::Transform* self = transform();
        // A model without a parent is measured from its own place.
        const eng::Transform* holder = self->GetParent() ? self->GetParent() : self;
        const Vector3 gap = holder->GetPosition() - kept->transform()->GetPosition();
        if (glm::dot(gap, gap) > reach * reach) return;
    }
    Pose(elapsed);
}

// Works out the whole pose from the rest pose and t, never from the previous pose. Rounding errors
// therefore do not build up, and skipped frames make no difference.
void ItemMotion::Pose(float t) {
    // Covers a call that comes before Start: without this the model would be posed around an unset
    // rest pose.
    if (!started) {
        restPosition = transform()->GetLocalPosition();
        restRotation = transform()->GetLocalRotation();
        started = true;
    }
    // A period of zero or less stops the motion at its phase instead of dividing by zero.
    const float cycle = period > 0.0f ? t / period + phase : phase;
    // Swings between -1 and 1 once per cycle. For a slide with period 2.4 and amount 1.6, t = 0.6
    // gives cycle 0.25 and wave 1 at phase 0, which is the full 1.6 to one side.
    const float wave = std::sin(cycle * 2.0f * eng::kPi);
    // Normalising keeps the amount independent of the axis length. An axis of almost zero length
    // cannot be normalised, so straight up is used instead.
    const Vector3 unit = glm::length(axis) > 1e-6f ? glm::normalize(axis) : Vector3(0, 1, 0);
    eng::Transform* tr = transform();
    switch (kind) {
        // Only the fraction of the cycle counts: period 3 at t = 4.5 gives 1.5, wrapped to 0.5, so
        // 180 degrees of 360. The wrap goes unseen only when the amount is a whole number of
        // turns; with 90 the model would jump back at the end of each period.
        case Kind::Spin:
            tr->SetLocalRotation(
                restRotation *
                glm::angleAxis(eng::Repeat(cycle, 1.0f) * amount * eng::kDeg2Rad, unit));
            break;
        case Kind::Swing:
            // The turn is applied on the right of the rest rotation, so the axis is meant in the
            // model's own resting frame.
            tr->SetLocalRotation(restRotation *
                                 glm::angleAxis(wave * amount * eng::kDeg2Rad, unit));
            break;
        case Kind::Slide:
            // The offset is added to the local position, so here the axis is in the parent's frame
            // and the model's own rotation does not bend the path.
            tr->SetLocalPosition(restPosition + unit * (wave * amount));
            break;
        case Kind::Bob:
            tr->SetLocalPosition(restPosition + unit * (wave * amount));
            break;
    }
}
