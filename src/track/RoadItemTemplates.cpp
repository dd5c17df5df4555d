/*
 * Builds the scene objects that a map puts on its road. For a map object, RoleOf turns the type
 * into a role and PartsOf turns the role into up to three functions: body, behaviour and
 * configure. The body must run before the behaviour, because a behaviour may look for the model
 * that the body made. Gates, trial characters, enemy balls and side roads have builders of their
 * own. The builders that draw share one ItemKit per engine, which hands out the same meshes and
 * materials again and again.
 */
#include "track/RoadItemTemplates.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>

#include "frame/AssetHolder.h"
#include "frame/EnumString.h"
#include "frame/GameConfigSO.h"
#include "frame/Tags.h"
#include "platform/core/Animator.h"
#include "platform/core/Collider.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/render/FaceCamera.h"
#include "platform/core/render/Material.h"
#include "platform/core/render/Mesh.h"
#include "platform/core/render/MeshRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "player/EnemyBalls.h"
#include "presentation/art/ArtKit.h"
#include "presentation/art/ItemArt.h"
#include "track/Bumper.h"
#include "track/DamageObstacle.h"
#include "track/EndSubRoad.h"
#include "track/Gate.h"
#include "track/Glass.h"
#include "track/HumanTrialsItemOnPath.h"
#include "track/JumpPad.h"
#include "track/MapObjectRole.h"
#include "track/MovingTurd.h"
#include "track/PlusMinusMultipleDivide.h"
#include "track/SpeedUpZone.h"
#include "track/SubPath.h"
#include "track/TripathStart.h"

namespace RoadItemTemplates {

namespace {

// The road is driven within ±2.85 of its middle; items that span it are a little wider.
constexpr float ROAD_SPAN = 7.4f;
constexpr float LANE_WIDE = 1.9f;    // three orbs across
constexpr float LANE_NARROW = 1.2f;  // two orbs across

// The kit's meshes come from the engine's art cache, so a headless run, which draws nothing,
// builds none of them.
eng::MeshRef KitMesh(const char* key, const std::function<eng::MeshRef()>& build) {
    // The prefix keeps the kit's keys apart from other entries in the shared cache, so "orb" is
    // stored as "item_kit_orb". The builder is passed on uncalled, which leaves it to the cache
    // whether to run it.
    return ArtCache::Current().Mesh(std::string("item_kit_") + key, build);
}

// What the items wear: one material per look, shared by every item that wears it so each look is
// one draw batch, and the meshes they share. The kit belongs to the engine it was made in (kept
// with its services, as the item template list is), so a new engine makes its own.
struct ItemKit {
    // Keyed by name alone. The first request for a name fixes its colour and flags, and later
    // requests get that material whatever they pass, so two different looks must never share a
    // name.
    std::map<std::string, eng::MaterialRef> looks;
    eng::MeshRef orb = KitMesh("orb", [] { return eng::Mesh::Sphere(0.45f, 16, 10); });
    eng::MeshRef ball = KitMesh("ball", [] { return eng::Mesh::Sphere(0.5f, 24, 16); });
    eng::MeshRef unitBox = KitMesh("unit_box", [] { return eng::Mesh::Box({1, 1, 1}); });
    eng::MeshRef pillar = KitMesh("pillar", [] { return eng::Mesh::Cylinder(0.45f, 2.4f, 16); });
    eng::MeshRef bumper = KitMesh("bumper", [] {
        return eng::Mesh::RoundedBox({ROAD_SPAN, 0.35f, 0.9f}, 0.15f);
    });
    eng::MeshRef pad = KitMesh("pad", [] {
        return eng::Mesh::RoundedBox({2.6f, 0.25f, 2.6f}, 0.1f);
    });
    eng::MeshRef zone = KitMesh("zone", [] { return eng::Mesh::Plane(3.4f, 5.0f); });
    // Each half is 7.4 / 2 - 0.1 = 3.6 wide. Centred at -1.85 and 1.85 by BuildScoreGate, the
    // halves run from 0.05 to 3.65 on either side, which leaves a slit of 0.1 down the middle.
    eng::MeshRef glassHalf = KitMesh("glass_half", [] {
        return eng::Mesh::Box({ROAD_SPAN * 0.5f - 0.1f, 3.0f, 0.12f});
    });
    eng::MeshRef panel = KitMesh("panel", [] { return eng::Mesh::Box({ROAD_SPAN, 3.0f, 0.12f}); });

    eng::MaterialRef Look(const std::string& name, eng::Color color, bool transparent = false,
                          bool unlit = false) {
        auto it = looks.find(name);
        if (it != looks.end()) return it->second;
        eng::MaterialRef m = eng::Material::Create(name, color, transparent, unlit);
        looks.emplace(name, m);
        return m;
    }
};

// Finds the current engine's kit or makes it on first use. The services share ownership of it, so
// callers may hold the reference only as long as the engine keeps the kit registered.
ItemKit& Kit() {
    eng::ServiceRegistry& services = eng::Engine::Current().Services();
    if (ItemKit* kit = services.Get<ItemKit>()) return *kit;
    auto made = std::make_shared<ItemKit>();
    // Taken before the move below, which empties `made`. The kit itself stays at the same address,
    // so the reference remains good.
    ItemKit& kit = *made;
    services.Set<ItemKit>(std::move(made));
    return kit;
}

// The position is relative to the parent, so a child can be set up while its root has not yet been
// given its final pose.
eng::GameObject* Child(eng::GameObject& parent, const std::string& name,
                       const eng::Vector3& localPosition = eng::Vec3::zero) {
    eng::GameObject* o = eng::CreateGameObject(name, parent.transform());
    o->transform()->SetLocalPosition(localPosition);
    return o;
}

// Overwrites the object's local scale, with one when no scale is passed, and leaves its position
// alone. The scale also reaches children, which is why the bodies put a stretched mesh on a
// "Model" child and keep the trigger volume on the unscaled root.
eng::MeshRenderer* Show(eng::GameObject& o, const eng::MeshRef& mesh, const eng::MaterialRef& mat,
                        const eng::Vector3& scale = eng::Vec3::one) {
    o.transform()->SetLocalScale(scale);
    return o.AddComponent<eng::MeshRenderer>(mesh, mat);
}

// Size and centre are in the object's own space, so an item's localScale enlarges the volume
// together with the look. Callers raise the centre by half the height so that the volume stands on
// the root's origin.
eng::BoxCollider* Box(eng::GameObject& o, const eng::Vector3& size, const eng::Vector3& center) {
    auto* box = o.AddComponent<eng::BoxCollider>();
    box->SetSize(size);
    box->SetCenter(center);
    return box;
}

// A world-space label that faces the camera.
eng::Text* Label(eng::GameObject& parent, const std::string& text,
                 const eng::Vector3& localPosition, float fontSize, eng::Color color) {
    eng::GameObject* canvasObject = Child(parent, "Label", localPosition);
    auto* canvas = canvasObject->AddComponent<eng::Canvas>();
    canvas->renderMode = eng::RenderMode::WorldSpace;
    // Canvas units are shrunk by 0.01 below, so 300 by 160 becomes 3.0 by 1.6 in the parent's
    // space, and a font size of 120 becomes 1.2. Changing the scale therefore resizes the text as
    // well.
    canvas->GetRectTransform()->SetSizeDelta({300, 160});
    canvasObject->transform()->SetLocalScale({0.01f, 0.01f, 0.01f});
    canvasObject->AddComponent<eng::FaceCamera>()->keepUpright = true;
    eng::GameObject* textObject = Child(*canvasObject, "Text");
    auto* rect = textObject->AddComponent<eng::RectTransform>();
    // Anchors at opposite corners with a zero size delta stretch the text over the whole canvas,
    // so it stays centred if the canvas size changes.
    rect->SetAnchors({0, 0}, {1, 1});
    rect->SetSizeDelta({0, 0});
    auto* label = textObject->AddComponent<eng::Text>();
    label->text = text;
    label->font = "bold";
    label->fontSize = fontSize;
    label->color = color;
    label->alignment = eng::TextAnchor::MiddleCenter;
    // Text longer than the canvas runs past its edges instead of being wrapped or cut.
    label->horizontalOverflow = eng::HorizontalWrapMode::Overflow;
    label->verticalOverflow = eng::VerticalWrapMode::Overflow;
    label->raycastTarget = false;
    return label;
}

enum class OrbColor { Blue, Red, Yellow };

// Tag, look and volume all go on the orb itself, not on the item's root, so the orbs of a row can
// be told apart and met one by one.
void BuildOrb(ItemKit& kit, eng::GameObject& o, OrbColor color) {
    switch (color) {
        case OrbColor::Blue:
            o.SetTag(Tags::TAG_ORB_BLUE);
            Show(o, kit.orb, kit.Look("Orb Blue", {0.2f, 0.55f, 1.0f, 1.0f}));
            break;
        case OrbColor::Red:
            o.SetTag(Tags::TAG_ORB_RED);
            Show(o, kit.orb, kit.Look("Orb Red", {0.95f, 0.2f, 0.25f, 1.0f}));
            break;
        case OrbColor::Yellow:
            o.SetTag(Tags::TAG_ORB_YELLOW);
            Show(o, kit.orb, kit.Look("Orb Yellow", {1.0f, 0.85f, 0.15f, 1.0f}));
            break;
    }
    o.AddComponent<eng::SphereCollider>()->SetRadius(0.5f);
}

// The orbs of a row, left to right.
std::vector<OrbColor> RowOf(MapObjectType type) {
    using O = OrbColor;
    // The kinds with green in their names are built with the blue orb: red_green gives red then
    // blue. A type that is not a row gives an empty list, and the caller then makes no orbs.
    switch (type) {
        case MapObjectType::Vang_do_xanh:
            return {O::Yellow, O::Red, O::Blue};
        case MapObjectType::vang_xanh_do:
            return {O::Yellow, O::Blue, O::Red};
        case MapObjectType::xanh_do_vang:
            return {O::Blue, O::Red, O::Yellow};
        case MapObjectType::ba_xanh:
            return {O::Blue, O::Blue, O::Blue};
        case MapObjectType::red_green:
            return {O::Red, O::Blue};
        case MapObjectType::green_red:
            return {O::Blue, O::Red};
        default:
            return {};
    }
}

// The obstacles share a role's behaviour but each kind has its own shape, and its trigger volume
// follows the shape.
void BuildObstacleBody(ItemKit& kit, eng::GameObject& root, MapObjectType type) {
    // All three looks are requested whatever the type, so the first obstacle creates them all and
    // later ones only look them up.
    const eng::MaterialRef danger = kit.Look("Obstacle", {0.55f, 0.2f, 0.75f, 1.0f});
    const eng::MaterialRef wood = kit.Look("Obstacle Wood", {0.6f, 0.38f, 0.2f, 1.0f});
    const eng::MaterialRef metal = kit.Look("Obstacle Metal", {0.55f, 0.6f, 0.68f, 1.0f});
    eng::GameObject* model = Child(root, "Model");
    eng::Vector3 volume{1.4f, 1.6f, 1.0f};
    switch (type) {
        case MapObjectType::Dinh:  // a bed of spikes, low and wide
            Show(*model, kit.unitBox, metal, {2.4f, 0.5f, 1.2f});
            volume = {2.4f, 0.8f, 1.2f};
            break;
        case MapObjectType::go_1:  // a log lying across part of the road
            Show(*model, kit.unitBox, wood, {3.0f, 0.8f, 0.8f});
            volume = {3.0f, 1.0f, 0.8f};
            break;
        case MapObjectType::Chuy_gai:  // a spiked ball on a post
            Show(*model, kit.ball, danger, {1.4f, 1.4f, 1.4f});
            model->transform()->SetLocalPosition({0, 0.9f, 0});
            volume = {1.4f, 1.8f, 1.4f};
            break;
        case MapObjectType::tru_can_static:
        case MapObjectType::tru_can_dynamic:
            Show(*model, kit.pillar, metal);
            volume = {1.0f, 2.4f, 1.0f};
            break;
        // Every obstacle type without a case of its own lands here. The bar is 0.6 high and
        // centred at 0.8, so it covers 0.5 to 1.1, inside a volume that runs from the root's level
        // up to 1.4.
        default:  // the swinging and spinning kinds: a bar across their sweep
            Show(*model, kit.unitBox, danger, {2.6f, 0.6f, 0.6f});
            model->transform()->SetLocalPosition({0, 0.8f, 0});
            volume = {2.6f, 1.4f, 0.8f};
            break;
    }
    // Half the height as centre puts the bottom of the volume at the root's origin: for 1.8 high
    // the centre is 0.9 and the volume covers 0 to 1.8.
    Box(root, volume, {0, volume.y * 0.5f, 0});
}

// A lane marker of the three-way stretch: wider than the road, and nothing but its tag.
void BuildMarkerBody(eng::GameObject& root, const char* tag) {
    // The width comes to 7.4 + 1.0 = 8.4, or 4.2 to each side, so a ball kept within 2.85 of the
    // middle cannot pass beside the marker. A null tag leaves the root's tag as it was.
    if (tag != nullptr) root.SetTag(tag);
    Box(root, {ROAD_SPAN + 1.0f, 3.0f, 1.0f}, {0, 1.5f, 0});
}

template <class T>
T SettingsOr(const MapItemSettings& settings) {
    // Settings of another kind count as none: the caller silently gets a default-made T. The
    // result is a copy, so it does not depend on the map data living on.
    if (const T* s = std::get_if<T>(&settings)) return *s;
    return T{};
}

// The one place each kind of settings is written onto its behaviour, for an item built whole and
// for a template copy given its own settings afterwards alike.
void Configure(MovingTurd& moving, const ObstacleSettings& s) {
    // The overload is picked by the pair of behaviour and settings types. AddConfigured and
    // Reconfigure find these overloads by ordinary lookup from where the templates are written, so
    // a new one has to be declared above them.
    moving.offset = s.offset;
}
void Configure(JumpPad& pad, const JumpPadSettings& s) {
    pad.destHeight = s.destHeight;
    pad.jumpForce = s.jumpForce;
    pad.jumpTime = s.jumpTime;
}
void Configure(SpeedUpZone& zone, const SpeedUpZoneSettings& s) {
    zone.duration = s.duration;
}
void Configure(EndSubRoad& end, const FallSettings& s) {
    end.fallTime = s.fallTime;
    end.fallHeight = s.fallHeight;
}
void Configure(TripathStart& start, const TripathStartSettings& s) {
    start.truePath = s.truePath;
}

// The behaviour B made with the item's settings, or with S's defaults when it has none (a
// template).
template <class B, class S>
B* AddConfigured(eng::GameObject& root, const MapItemSettings& settings) {
    B* behaviour = root.AddComponent<B>();
    // Always writes settings, the defaults of S included, so the starting values come from the
    // settings struct and not from the initialisers in the component.
    Configure(*behaviour, SettingsOr<S>(settings));
    return behaviour;
}

// A template copy's B takes an item's own settings; settings of another kind are not this role's
// and change nothing.
template <class B, class S>
void Reconfigure(eng::GameObject& root, const MapItemSettings& settings) {
    // Unlike AddConfigured, this never falls back to defaults. With empty or foreign settings, or
    // with no B on the root, the copy keeps the values it has.
    if (const S* s = std::get_if<S>(&settings))
        if (B* behaviour = root.GetComponent<B>()) Configure(*behaviour, *s);
}

// The model renderer a template copy carries, if any.
eng::MeshRenderer* ModelRenderer(eng::GameObject& root) {
    // Tries the root first and then a direct child. The child's name has to match the "Model" that
    // the bodies create, so renaming it in one place only would make this return null.
    if (auto* r = root.GetComponent<eng::MeshRenderer>()) return r;
    if (eng::Transform* model = root.transform()->Find("Model"))
        return model->gameObject()->GetComponent<eng::MeshRenderer>();
    return nullptr;
}

// Everything one role makes of an item. The body is its look, its trigger volume and its tag:
// what a copy of the item template list already carries. The behaviour is what the ball meets,
// made with the item's settings. Configure gives a copy's behaviour an item's own settings (null
// for roles that take none). Building an item whole is the body and then the behaviour.
struct RoleParts {
    // Plain function pointers, so the lambdas in PartsOf must not capture anything; whatever they
    // need has to arrive through the parameters.
    void (*body)(ItemKit& kit, eng::GameObject& root, MapObjectType type);
    void (*behaviour)(ItemKit& kit, eng::GameObject& root, MapObjectType type,
                      const MapItemSettings& settings);
    void (*configure)(eng::GameObject& root, const MapItemSettings& settings);
};

void NoBody(ItemKit&, eng::GameObject&, MapObjectType) {}
void NoBehaviour(ItemKit&, eng::GameObject&, MapObjectType, const MapItemSettings&) {}

// Adding a role is one more entry here (the switch refuses to build without it).
RoleParts PartsOf(MapObjectRole role) {
    using Root = eng::GameObject;
    using Settings = MapItemSettings;
    switch (role) {
        case MapObjectRole::Obstacle:
            return {
                BuildObstacleBody,
                [](ItemKit&, Root& root, MapObjectType, const Settings&) {
                    // Smashing takes the whole item away, trigger included, so a knock-back never
                    // meets it again.
                    root.AddComponent<DamageObstacle>()->obstacle = &root;
                },
                nullptr,
            };
        case MapObjectRole::MovingObstacle:
            return {
                BuildObstacleBody,
                [](ItemKit&, Root& root, MapObjectType, const Settings& settings) {
                    // The settings are written as the component is added; the links to the
                    // animator and the root follow, since they belong to this object and not to
                    // the map's data.
                    auto* moving = AddConfigured<MovingTurd, ObstacleSettings>(root, settings);
                    // An animator already on the root is reused, so a copy that brings its own
                    // does not end up with a second one.
                    moving->anim = root.GetComponent<eng::Animator>();
                    if (!moving->anim) moving->anim = root.AddComponent<eng::Animator>();
                    moving->obstacle = &root;
                },
                Reconfigure<MovingTurd, ObstacleSettings>,
            };
        case MapObjectRole::Bumper:
            return {
                [](ItemKit& kit, Root& root, MapObjectType) {
                    // The mesh is 0.35 high, so a centre at 0.17 rests it about on the root's
                    // level. The volume below is taller, 0 to 0.8, and reaches over the visible
                    // bar.
                    eng::GameObject* model = Child(root, "Model", {0, 0.17f, 0});
                    Show(*model, kit.bumper, kit.Look("Bumper", {1.0f, 0.55f, 0.15f, 1.0f}));
                    Box(root, {ROAD_SPAN, 0.8f, 1.0f}, {0, 0.4f, 0});
                },
                [](ItemKit&, Root& root, MapObjectType, const Settings&) {
                    root.AddComponent<Bumper>()->bumper = &root;
                },
                nullptr,
            };
        case MapObjectRole::Fall:
            return {
                [](ItemKit&, Root& root, MapObjectType) {
                    // No model is made here, only a volume. At 8.4 wide it overlaps the road on
                    // both sides, so a ball cannot leave the end of the stretch without touching
                    // it.
                    Box(root, {ROAD_SPAN + 1.0f, 3.0f, 1.0f}, {0, 1.5f, 0});
                },
                [](ItemKit&, Root& root, MapObjectType, const Settings& settings) {
                    AddConfigured<EndSubRoad, FallSettings>(root, settings);
                },
                Reconfigure<EndSubRoad, FallSettings>,
            };
        case MapObjectRole::JumpPad:
            return {
                [](ItemKit& kit, Root& root, MapObjectType) {
                    eng::GameObject* model = Child(root, "Model", {0, 0.12f, 0});
                    Show(*model, kit.pad, kit.Look("Jump Pad", {0.3f, 0.9f, 0.6f, 1.0f}));
                    Box(root, {2.6f, 1.0f, 2.6f}, {0, 0.5f, 0});
                },
                [](ItemKit&, Root& root, MapObjectType, const Settings& settings) {
                    auto* pad = AddConfigured<JumpPad, JumpPadSettings>(root, settings);
                    // Made with the behaviour because the pad keeps a pointer to its label. A copy
                    // that has only a body therefore has no label until its behaviour is added.
                    pad->text = Label(root, "JUMP", {0, 1.4f, 0}, 70.0f, eng::Color::white);
                },
                Reconfigure<JumpPad, JumpPadSettings>,
            };
        case MapObjectRole::Glass:
            return {
                [](ItemKit& kit, Root& root, MapObjectType) {
                    eng::GameObject* model = Child(root, "Model", {0, 1.5f, 0});
                    auto* r = Show(*model, kit.panel,
                                   kit.Look("Glass", {0.75f, 0.9f, 1.0f, 1.0f}, true, true));
                    // The tint is set on this renderer and not on the material, which every glass
                    // panel shares.
                    r->color = {0.75f, 0.9f, 1.0f, 1.0f};
                    Box(root, {ROAD_SPAN, 3.0f, 0.4f}, {0, 1.5f, 0});
                },
                [](ItemKit&, Root& root, MapObjectType, const Settings&) {
                    // The body does not hand its renderer over, and on a template copy it ran
                    // earlier, so the renderer is looked up again. It is null if the copy has
                    // none.
                    root.AddComponent<Glass>()->glassRenderere = ModelRenderer(root);
                },
                nullptr,
            };
        case MapObjectRole::SpeedZone:
            return {
                [](ItemKit& kit, Root& root, MapObjectType) {
                    // The zone is a flat plane, so it is lifted by 0.03 to keep it from lying in
                    // the same plane as a surface at the root's level.
                    eng::GameObject* model = Child(root, "Model", {0, 0.03f, 0});
                    Show(*model, kit.zone,
                         kit.Look("Speed Zone", {0.2f, 0.95f, 1.0f, 1.0f}, false, true));
                    Box(root, {3.4f, 1.0f, 5.0f}, {0, 0.5f, 0});
                },
                [](ItemKit&, Root& root, MapObjectType, const Settings& settings) {
                    AddConfigured<SpeedUpZone, SpeedUpZoneSettings>(root, settings);
                },
                Reconfigure<SpeedUpZone, SpeedUpZoneSettings>,
            };
        case MapObjectRole::TripathStart:
            return {
                [](ItemKit&, Root& root, MapObjectType) {
                    BuildMarkerBody(root, Tags::TAG_TRIPATH_START);
                },
                [](ItemKit&, Root& root, MapObjectType, const Settings& settings) {
                    AddConfigured<TripathStart, TripathStartSettings>(root, settings);
                },
                Reconfigure<TripathStart, TripathStartSettings>,
            };
        case MapObjectRole::TripathEnd:
            // The tag is all the player ball looks for.
            return {
                [](ItemKit&, Root& root, MapObjectType) {
                    BuildMarkerBody(root, Tags::TAG_TRIPATH_END);
                },
                NoBehaviour,
                nullptr,
            };
        case MapObjectRole::TripathSwitch:
            return {
                [](ItemKit&, Root& root, MapObjectType) {
                    BuildMarkerBody(root, Tags::TAG_TRIPATH_SWITCH);
                },
                NoBehaviour,
                nullptr,
            };
        case MapObjectRole::Orb:
            // The orb's own tag and volume are what the player ball collects.
            return {
                [](ItemKit& kit, Root& root, MapObjectType type) {
                    eng::GameObject* orb = Child(root, "Orb", {0, 0.6f, 0});
                    BuildOrb(
                        kit, *orb,
                        type == MapObjectType::Orb_blue
                            ? OrbColor::Blue
                            : (type == MapObjectType::Orb_Red ? OrbColor::Red : OrbColor::Yellow));
                },
                NoBehaviour,
                nullptr,
            };
        case MapObjectRole::OrbGroup:
            // The row is made with the behaviour, so a bare template copy gets its orbs too.
            return {
                NoBody,
                [](ItemKit& kit, Root& root, MapObjectType type, const Settings&) {
                    const std::vector<OrbColor> row = RowOf(type);
                    const float gap = row.size() == 3 ? LANE_WIDE : LANE_NARROW;
                    // Centres the row on the root. Three orbs have a gap of 1.9 and start at -1.9
                    // * 0.5 * 2 = -1.9, giving -1.9, 0 and 1.9. Two orbs have a gap of 1.2 and
                    // start at -0.6, giving -0.6 and 0.6.
                    const float first = -gap * 0.5f * static_cast<float>(row.size() - 1);
                    for (size_t i = 0; i < row.size(); ++i) {
                        eng::GameObject* orb =
                            Child(root, "Orb", {first + gap * static_cast<float>(i), 0.6f, 0});
                        BuildOrb(kit, *orb, row[i]);
                    }
                },
                nullptr,
            };
    }
    // A role that matches no case gets parts that do nothing, so callers can still call body and
    // behaviour unchecked.
    return {NoBody, NoBehaviour, nullptr};
}

void BuildObject(eng::GameObject& root, MapObjectType type, const MapItemSettings& settings) {
    const RoleParts parts = PartsOf(RoleOf(type));
    ItemKit& kit = Kit();
    // The order matters: the glass behaviour searches the root for the model that this call
    // creates.
    parts.body(kit, root, type);
    parts.behaviour(kit, root, type, settings);
}

void BuildScoreGate(eng::GameObject& root, const ScoreGateSettings& s) {
    ItemKit& kit = Kit();
    // One white material serves both halves of every score gate, so colouring a single side has to
    // go through its renderer; a change to the material would show on all of them.
    const eng::MaterialRef glass = kit.Look("Gate Glass", eng::Color::white, true, true);
    // A quarter of the span, 1.85, is the middle of each half of the road.
    const float halfX = ROAD_SPAN * 0.25f;
    auto* gate = root.AddComponent<PlusMinusMultipleDivide>();
    gate->leftType = s.leftType;
    gate->leftScore = s.leftScore;
    gate->rightType = s.rightType;
    gate->rightScore = s.rightScore;
    eng::GameObject* left = Child(root, "Left Glass", {-halfX, 1.5f, 0});
    eng::GameObject* right = Child(root, "Right Glass", {halfX, 1.5f, 0});
    gate->leftRenderer = Show(*left, kit.glassHalf, glass);
    gate->rightRenderer = Show(*right, kit.glassHalf, glass);
    gate->leftGlass = left;
    gate->rightGlass = right;
    // The label hangs under its own glass half, so it moves and disappears with it. The offset of
    // -0.1 puts it in front of the panel, whose half thickness is 0.06. The text starts empty; no
    // score is written here.
    gate->leftText = Label(*left, "", {0, 0.2f, -0.1f}, 120.0f, eng::Color::white);
    gate->rightText = Label(*right, "", {0, 0.2f, -0.1f}, 120.0f, eng::Color::white);
    // A single volume covers both halves, so touching it does not by itself tell which side the
    // ball took.
    Box(root, {ROAD_SPAN, 3.0f, 0.5f}, {0, 1.5f, 0});
}

void BuildEnemyGate(eng::GameObject& root) {
    ItemKit& kit = Kit();
    eng::GameObject* model = Child(root, "Model", {0, 1.5f, 0});
    auto* r =
        Show(*model, kit.panel, kit.Look("Enemy Gate", {1.0f, 0.3f, 0.45f, 1.0f}, true, true));
    r->color = {1.0f, 0.3f, 0.45f, 1.0f};
    Box(root, {ROAD_SPAN, 3.0f, 0.6f}, {0, 1.5f, 0});
    // Unlike the glass role, the model is built in this same function, so its renderer is passed
    // on directly without a search.
    root.AddComponent<Gate>()->glassRenderer = r;
}

std::string ItemName(const MapItemData& item) {
    switch (item.kind) {
        case MapItemKind::Object:
            // The same name that MapObjectTemplate gives its prefab, so an object is called alike
            // whichever way it was made.
            return std::string(EnumName(item.mapObjectType));
        case MapItemKind::ScoreGate:
            return "ScoreGate";
        case MapItemKind::EnemyGate:
            return "EnemyGate";
        case MapItemKind::TrialCharacter:
            return "TrialCharacter";
    }
    return "Item";
}

}  // namespace

// Call this once, on a root that has no behaviour yet. A second call would add another component,
// and for a row another set of orbs. Copies of MapObjectTemplate already have their behaviour and
// take their settings through ApplyItemSettings.
void AddItemBehaviour(eng::GameObject& root, MapObjectType type, const MapItemSettings& settings) {
    PartsOf(RoleOf(type)).behaviour(Kit(), root, type, settings);
}

void ApplyItemSettings(eng::GameObject& root, MapObjectType type, const MapItemSettings& settings) {
    // Roles without settings have a null configure, and the call then changes nothing.
    if (const auto configure = PartsOf(RoleOf(type)).configure) configure(root, settings);
}

void BuildSpotItem(eng::GameObject& root, const MapItemData& item) {
    switch (item.kind) {
        case MapItemKind::Object:
            BuildObject(root, item.mapObjectType, item.settings);
            // Dressing comes after building in each of these cases, as it works on the root that
            // the builder has just filled.
            ItemArt::DressMapObject(root, item.mapObjectType);
            break;
        case MapItemKind::ScoreGate:
            BuildScoreGate(root, SettingsOr<ScoreGateSettings>(item.settings));
            ItemArt::DressScoreGate(root);
            break;
        case MapItemKind::EnemyGate:
            BuildEnemyGate(root);
            ItemArt::DressEnemyGate(root);
            break;
        case MapItemKind::TrialCharacter: {
            // Missing settings give a default trial character. This kind gets only its component
            // here: no model, no volume and no dressing.
            const TrialCharacterSettings s = SettingsOr<TrialCharacterSettings>(item.settings);
            auto* trial = root.AddComponent<HumanTrialsItemOnPath>();
            trial->sideOffet = s.sideOffet;
            trial->isFixed = s.isFixed;
            trial->characterId = s.characterId;
            trial->root = &root;
            break;
        }
    }
}

eng::Prefab MapObjectTemplate(MapObjectType type) {
    // The type is captured by value because the prefab is returned and its builder runs later,
    // when this call's parameter is gone. The empty settings make every behaviour start with its
    // defaults.
    return eng::Prefab(std::string(EnumName(type)), [type](eng::GameObject& root) {
        BuildObject(root, type, std::monostate{});
        ItemArt::DressMapObject(root, type);
    });
}

eng::GameObject* CreateRoadItem(const MapItemData& item, eng::Transform* parent) {
    eng::Prefab prefab(ItemName(item),
                       [&item](eng::GameObject& root) { BuildSpotItem(root, item); });
    eng::GameObject* o =
        prefab.Instantiate(item.position, eng::EulerToQuaternion(item.rotation), parent);
    // Instantiate takes only a position and a rotation, so the scale is set afterwards. It applies
    // to the whole item, volumes and models alike.
    o->transform()->SetLocalScale(item.localScale);
    return o;
}

EnemyBalls* CreateEnemyBall(const EnemyBallData& data, eng::Transform* parent) {
    // Filled in by the builder below, because Instantiate returns the holder while the caller
    // needs the ball inside it.
    EnemyBalls* made = nullptr;
    eng::Prefab prefab("Enemy Ball", [&data, &made](eng::GameObject& holder) {
        ItemKit& kit = Kit();
        eng::GameObject* ballObject = Child(holder, "Ball");
        ballObject->SetTag(Tags::TAG_BALL);
        // Moving, if only a little while it waits: a moving volume is tested as one.
        ballObject->AddComponent<eng::Rigidbody>();
        auto* volume = ballObject->AddComponent<eng::SphereCollider>();
        volume->SetRadius(0.65f);
        // The model hangs under a pivot of its own, so the pivot can be turned or shifted without
        // moving the ball object and its collider.
        eng::GameObject* pivot = Child(*ballObject, "Model Pivot", {0, 0, 0});
        eng::GameObject* model = Child(*pivot, "Model");
        auto* ball = ballObject->AddComponent<EnemyBalls>();
        ball->modelCollider = volume;
        ball->modelPivot = pivot;
        ball->anim = ballObject->AddComponent<eng::Animator>();
        ball->greenMat = kit.Look("Enemy Green", {0.3f, 0.85f, 0.35f, 1.0f});
        ball->redMat = kit.Look("Enemy Red", {0.95f, 0.25f, 0.25f, 1.0f});
        // The ball starts out red; it keeps both materials so that it can change between them.
        ball->renderer = Show(*model, kit.ball, ball->redMat);
        ItemArt::DressEnemyBall(*model, ball->greenMat, ball->redMat);
        ball->runSpeed = data.runSpeed;
        ball->initScore = data.initScore;
        // Without an asset holder or a game config the ball keeps the bounce curve it was made
        // with.
        if (const AssetHolder* assets = AssetHolder::ins.Get(); assets && assets->gameConfigSO)
            ball->bounceCurve = assets->gameConfigSO->enemyBallBounceCurve;
        // The curve's nodes stay put while the ball rolls along them.
        for (size_t i = 0; i < data.cubeizerPointList.size(); ++i) {
            // Only the nodes are made here. They get their positions after Instantiate, once the
            // holder is under its parent, so the parent's pose cannot shift them.
            CubeizerPoint point;
            point.controlPointStart = Child(holder, "Control Start");
            point.controlPointEnd = Child(holder, "Control End");
            point.endPoint = Child(holder, "End Point");
            ball->cubeizerPointList.push_back(point);
        }
        made = ball;
    });
    eng::GameObject* holder = prefab.Instantiate(parent);
    // Stays null if the builder did not run; PlaceMapItems skips such a ball.
    if (made == nullptr) return nullptr;
    made->transform()->SetPosition(data.node.position);
    made->transform()->SetRotation(eng::EulerToQuaternion(data.node.rotation));
    // Pairs data and nodes by index and stops at the shorter list, so neither is read past its
    // end.
    for (size_t i = 0; i < data.cubeizerPointList.size() && i < made->cubeizerPointList.size();
         ++i) {
        const CubeizerPointData& p = data.cubeizerPointList[i];
        CubeizerPoint& node = made->cubeizerPointList[i];
        node.controlPointStart->SetPosition(p.controlPointStart);
        node.controlPointEnd->SetPosition(p.controlPointEnd);
        node.endPoint->SetPosition(p.endPoint);
    }
    (void)holder;
    return made;
}

SubPath* CreateSideRoad(const SideRoadData& data, eng::Transform* parent) {
    eng::GameObject* root = eng::CreateGameObject("Side Road", parent);
    eng::GameObject* entrance = eng::CreateGameObject("Side Road Entrance", root->transform());
    // Set as a full pose and not as a local one, so the map's values hold wherever the side road's
    // root lies.
    entrance->transform()->SetPositionAndRotation(data.entrance.position,
                                                  eng::EulerToQuaternion(data.entrance.rotation));
    eng::GameObject* end = eng::CreateGameObject("Side Road End", root->transform());
    end->transform()->SetPositionAndRotation(data.endPoint.position,
                                             eng::EulerToQuaternion(data.endPoint.rotation));
    // Wider than the way in, so a ball brushing past beside the entrance is seen and turned away.
    Box(*entrance, {data.colliderWidth + 1.5f, 3.0f, 1.0f}, {0, 1.5f, 0});
    auto* sub = entrance->AddComponent<SubPath>();
    sub->roadList = data.roadList;
    sub->endRoadItem = data.endRoadItem;
    sub->endRoadItemPoint = data.endRoadItemPoint;
    sub->entrance = entrance;
    sub->endPoint = end;
    // The plain width, without the extra 1.5 of the volume, because SubPath does its own sideways
    // test with it. For a width of 4 and a ball of scale 1 it admits up to 2 + 0.35 = 2.35 from
    // the middle, while the volume reaches 2.75.
    sub->colliderWidth = data.colliderWidth;
    // These items hang under the side road's root and are not returned, so they do not appear in
    // PlacedItems::items.
    for (const MapItemData& item : data.items) CreateRoadItem(item, root->transform());
    return sub;
}

PlacedItems PlaceMapItems(const MapData& map, eng::Transform* parent) {
    PlacedItems placed;
    placed.items.reserve(map.items.size());
    for (const MapItemData& item : map.items)
        placed.items.emplace_back(CreateRoadItem(item, parent));
    for (const SideRoadData& side : map.sideRoads)
        placed.sideRoads.emplace_back(CreateSideRoad(side, parent));
    // A ball that could not be made leaves no gap, so positions in enemyBalls need not match those
    // in the map's enemyBallList.
    for (const EnemyBallData& enemy : map.enemyBallList)
        if (EnemyBalls* ball = CreateEnemyBall(enemy, parent)) placed.enemyBalls.emplace_back(ball);
    return placed;
}

}  // namespace RoadItemTemplates
