#include "track/RoadItemTemplates.h"

#include <array>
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

// One material per look, shared by every item that wears it, so each look is one draw batch.
struct Looks {
    std::map<std::string, eng::MaterialRef> byName;
    eng::MaterialRef Get(const std::string& name, eng::Color color, bool transparent = false,
                         bool unlit = false) {
        auto it = byName.find(name);
        if (it != byName.end()) return it->second;
        eng::MaterialRef m = eng::Material::Create(name, color, transparent, unlit);
        byName.emplace(name, m);
        return m;
    }
};

Looks& SharedLooks() {
    static Looks looks;
    return looks;
}

struct Meshes {
    eng::MeshRef orb = eng::Mesh::Sphere(0.45f, 16, 10);
    eng::MeshRef ball = eng::Mesh::Sphere(0.5f, 24, 16);
    eng::MeshRef unitBox = eng::Mesh::Box({1, 1, 1});
    eng::MeshRef pillar = eng::Mesh::Cylinder(0.45f, 2.4f, 16);
    eng::MeshRef bumper = eng::Mesh::RoundedBox({ROAD_SPAN, 0.35f, 0.9f}, 0.15f);
    eng::MeshRef pad = eng::Mesh::RoundedBox({2.6f, 0.25f, 2.6f}, 0.1f);
    eng::MeshRef zone = eng::Mesh::Plane(3.4f, 5.0f);
    eng::MeshRef glassHalf = eng::Mesh::Box({ROAD_SPAN * 0.5f - 0.1f, 3.0f, 0.12f});
    eng::MeshRef panel = eng::Mesh::Box({ROAD_SPAN, 3.0f, 0.12f});
};

Meshes& SharedMeshes() {
    static Meshes meshes;
    return meshes;
}

eng::GameObject* Child(eng::GameObject& parent, const std::string& name,
                       const eng::Vector3& localPosition = eng::Vec3::zero) {
    eng::GameObject* o = eng::CreateGameObject(name, parent.transform());
    o->transform()->SetLocalPosition(localPosition);
    return o;
}

eng::MeshRenderer* Show(eng::GameObject& o, const eng::MeshRef& mesh, const eng::MaterialRef& mat,
                        const eng::Vector3& scale = eng::Vec3::one) {
    o.transform()->SetLocalScale(scale);
    return o.AddComponent<eng::MeshRenderer>(mesh, mat);
}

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
    canvas->GetRectTransform()->SetSizeDelta({300, 160});
    canvasObject->transform()->SetLocalScale({0.01f, 0.01f, 0.01f});
    canvasObject->AddComponent<eng::FaceCamera>()->keepUpright = true;
    eng::GameObject* textObject = Child(*canvasObject, "Text");
    auto* rect = textObject->AddComponent<eng::RectTransform>();
    rect->SetAnchors({0, 0}, {1, 1});
    rect->SetSizeDelta({0, 0});
    auto* label = textObject->AddComponent<eng::Text>();
    label->text = text;
    label->font = "bold";
    label->fontSize = fontSize;
    label->color = color;
    label->alignment = eng::TextAnchor::MiddleCenter;
    label->horizontalOverflow = eng::HorizontalWrapMode::Overflow;
    label->verticalOverflow = eng::VerticalWrapMode::Overflow;
    label->raycastTarget = false;
    return label;
}

enum class OrbColor { Blue, Red, Yellow };

void BuildOrb(eng::GameObject& o, OrbColor color) {
    Looks& looks = SharedLooks();
    switch (color) {
        case OrbColor::Blue:
            o.SetTag(Tags::TAG_ORB_BLUE);
            Show(o, SharedMeshes().orb, looks.Get("Orb Blue", {0.2f, 0.55f, 1.0f, 1.0f}));
            break;
        case OrbColor::Red:
            o.SetTag(Tags::TAG_ORB_RED);
            Show(o, SharedMeshes().orb, looks.Get("Orb Red", {0.95f, 0.2f, 0.25f, 1.0f}));
            break;
        case OrbColor::Yellow:
            o.SetTag(Tags::TAG_ORB_YELLOW);
            Show(o, SharedMeshes().orb, looks.Get("Orb Yellow", {1.0f, 0.85f, 0.15f, 1.0f}));
            break;
    }
    o.AddComponent<eng::SphereCollider>()->SetRadius(0.5f);
}

// The orbs of a row, left to right.
std::vector<OrbColor> RowOf(MapObjectType type) {
    using O = OrbColor;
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

void BuildOrbRow(eng::GameObject& root, MapObjectType type) {
    const std::vector<OrbColor> row = RowOf(type);
    const float gap = row.size() == 3 ? LANE_WIDE : LANE_NARROW;
    const float first = -gap * 0.5f * static_cast<float>(row.size() - 1);
    for (size_t i = 0; i < row.size(); ++i) {
        eng::GameObject* orb = Child(root, "Orb", {first + gap * static_cast<float>(i), 0.6f, 0});
        BuildOrb(*orb, row[i]);
    }
}

void AddObstacleBehaviour(eng::GameObject& root, MapObjectType type,
                          const ObstacleSettings& settings) {
    DamageObstacle* obstacle = nullptr;
    if (RoleOf(type) == MapObjectRole::MovingObstacle) {
        auto* moving = root.AddComponent<MovingTurd>();
        moving->offset = settings.offset;
        moving->anim = root.GetComponent<eng::Animator>();
        if (!moving->anim) moving->anim = root.AddComponent<eng::Animator>();
        obstacle = moving;
    } else {
        obstacle = root.AddComponent<DamageObstacle>();
    }
    // Smashing takes the whole item away, trigger included, so a knock-back never meets it again.
    obstacle->obstacle = &root;
}

void BuildObstacle(eng::GameObject& root, MapObjectType type, const ObstacleSettings& settings) {
    Looks& looks = SharedLooks();
    Meshes& meshes = SharedMeshes();
    const eng::MaterialRef danger = looks.Get("Obstacle", {0.55f, 0.2f, 0.75f, 1.0f});
    const eng::MaterialRef wood = looks.Get("Obstacle Wood", {0.6f, 0.38f, 0.2f, 1.0f});
    const eng::MaterialRef metal = looks.Get("Obstacle Metal", {0.55f, 0.6f, 0.68f, 1.0f});
    eng::GameObject* model = Child(root, "Model");
    eng::Vector3 volume{1.4f, 1.6f, 1.0f};
    switch (type) {
        case MapObjectType::Dinh:  // a bed of spikes, low and wide
            Show(*model, meshes.unitBox, metal, {2.4f, 0.5f, 1.2f});
            volume = {2.4f, 0.8f, 1.2f};
            break;
        case MapObjectType::go_1:  // a log lying across part of the road
            Show(*model, meshes.unitBox, wood, {3.0f, 0.8f, 0.8f});
            volume = {3.0f, 1.0f, 0.8f};
            break;
        case MapObjectType::Chuy_gai:  // a spiked ball on a post
            Show(*model, meshes.ball, danger, {1.4f, 1.4f, 1.4f});
            model->transform()->SetLocalPosition({0, 0.9f, 0});
            volume = {1.4f, 1.8f, 1.4f};
            break;
        case MapObjectType::tru_can_static:
        case MapObjectType::tru_can_dynamic:
            Show(*model, meshes.pillar, metal);
            volume = {1.0f, 2.4f, 1.0f};
            break;
        default:  // the swinging and spinning kinds: a bar across their sweep
            Show(*model, meshes.unitBox, danger, {2.6f, 0.6f, 0.6f});
            model->transform()->SetLocalPosition({0, 0.8f, 0});
            volume = {2.6f, 1.4f, 0.8f};
            break;
    }
    Box(root, volume, {0, volume.y * 0.5f, 0});
    AddObstacleBehaviour(root, type, settings);
}

template <class T>
T SettingsOr(const MapItemSettings& settings) {
    if (const T* s = std::get_if<T>(&settings)) return *s;
    return T{};
}

void BuildObject(eng::GameObject& root, MapObjectType type, const MapItemSettings& settings) {
    Looks& looks = SharedLooks();
    Meshes& meshes = SharedMeshes();
    switch (RoleOf(type)) {
        case MapObjectRole::Obstacle:
        case MapObjectRole::MovingObstacle:
            BuildObstacle(root, type, SettingsOr<ObstacleSettings>(settings));
            return;
        case MapObjectRole::Bumper: {
            eng::GameObject* model = Child(root, "Model", {0, 0.17f, 0});
            Show(*model, meshes.bumper, looks.Get("Bumper", {1.0f, 0.55f, 0.15f, 1.0f}));
            Box(root, {ROAD_SPAN, 0.8f, 1.0f}, {0, 0.4f, 0});
            root.AddComponent<Bumper>()->bumper = &root;
            return;
        }
        case MapObjectRole::Fall: {
            const FallSettings s = SettingsOr<FallSettings>(settings);
            Box(root, {ROAD_SPAN + 1.0f, 3.0f, 1.0f}, {0, 1.5f, 0});
            auto* end = root.AddComponent<EndSubRoad>();
            end->fallTime = s.fallTime;
            end->fallHeight = s.fallHeight;
            return;
        }
        case MapObjectRole::JumpPad: {
            const JumpPadSettings s = SettingsOr<JumpPadSettings>(settings);
            eng::GameObject* model = Child(root, "Model", {0, 0.12f, 0});
            Show(*model, meshes.pad, looks.Get("Jump Pad", {0.3f, 0.9f, 0.6f, 1.0f}));
            Box(root, {2.6f, 1.0f, 2.6f}, {0, 0.5f, 0});
            auto* pad = root.AddComponent<JumpPad>();
            pad->destHeight = s.destHeight;
            pad->jumpForce = s.jumpForce;
            pad->jumpTime = s.jumpTime;
            pad->text = Label(root, "JUMP", {0, 1.4f, 0}, 70.0f, eng::Color::white);
            return;
        }
        case MapObjectRole::Glass: {
            eng::GameObject* model = Child(root, "Model", {0, 1.5f, 0});
            auto* r = Show(*model, meshes.panel,
                           looks.Get("Glass", {0.75f, 0.9f, 1.0f, 1.0f}, true, true));
            r->color = {0.75f, 0.9f, 1.0f, 1.0f};
            Box(root, {ROAD_SPAN, 3.0f, 0.4f}, {0, 1.5f, 0});
            root.AddComponent<Glass>()->glassRenderere = r;
            return;
        }
        case MapObjectRole::SpeedZone: {
            const SpeedUpZoneSettings s = SettingsOr<SpeedUpZoneSettings>(settings);
            eng::GameObject* model = Child(root, "Model", {0, 0.03f, 0});
            Show(*model, meshes.zone,
                 looks.Get("Speed Zone", {0.2f, 0.95f, 1.0f, 1.0f}, false, true));
            Box(root, {3.4f, 1.0f, 5.0f}, {0, 0.5f, 0});
            root.AddComponent<SpeedUpZone>()->duration = s.duration;
            return;
        }
        case MapObjectRole::TripathStart: {
            root.SetTag(Tags::TAG_TRIPATH_START);
            Box(root, {ROAD_SPAN + 1.0f, 3.0f, 1.0f}, {0, 1.5f, 0});
            root.AddComponent<TripathStart>()->truePath =
                SettingsOr<TripathStartSettings>(settings).truePath;
            return;
        }
        case MapObjectRole::TripathEnd:
            root.SetTag(Tags::TAG_TRIPATH_END);
            Box(root, {ROAD_SPAN + 1.0f, 3.0f, 1.0f}, {0, 1.5f, 0});
            return;
        case MapObjectRole::TripathSwitch:
            root.SetTag(Tags::TAG_TRIPATH_SWITCH);
            Box(root, {ROAD_SPAN + 1.0f, 3.0f, 1.0f}, {0, 1.5f, 0});
            return;
        case MapObjectRole::Orb: {
            eng::GameObject* orb = Child(root, "Orb", {0, 0.6f, 0});
            BuildOrb(*orb,
                     type == MapObjectType::Orb_blue
                         ? OrbColor::Blue
                         : (type == MapObjectType::Orb_Red ? OrbColor::Red : OrbColor::Yellow));
            return;
        }
        case MapObjectRole::OrbGroup:
            BuildOrbRow(root, type);
            return;
    }
}

// The model renderer a template copy carries, if any.
eng::MeshRenderer* ModelRenderer(eng::GameObject& root) {
    if (auto* r = root.GetComponent<eng::MeshRenderer>()) return r;
    if (eng::Transform* model = root.transform()->Find("Model"))
        return model->gameObject()->GetComponent<eng::MeshRenderer>();
    return nullptr;
}

void BuildScoreGate(eng::GameObject& root, const ScoreGateSettings& s) {
    const eng::MaterialRef glass = SharedLooks().Get("Gate Glass", eng::Color::white, true, true);
    const float halfX = ROAD_SPAN * 0.25f;
    auto* gate = root.AddComponent<PlusMinusMultipleDivide>();
    gate->leftType = s.leftType;
    gate->leftScore = s.leftScore;
    gate->rightType = s.rightType;
    gate->rightScore = s.rightScore;
    eng::GameObject* left = Child(root, "Left Glass", {-halfX, 1.5f, 0});
    eng::GameObject* right = Child(root, "Right Glass", {halfX, 1.5f, 0});
    gate->leftRenderer = Show(*left, SharedMeshes().glassHalf, glass);
    gate->rightRenderer = Show(*right, SharedMeshes().glassHalf, glass);
    gate->leftGlass = left;
    gate->rightGlass = right;
    gate->leftText = Label(*left, "", {0, 0.2f, -0.1f}, 120.0f, eng::Color::white);
    gate->rightText = Label(*right, "", {0, 0.2f, -0.1f}, 120.0f, eng::Color::white);
    Box(root, {ROAD_SPAN, 3.0f, 0.5f}, {0, 1.5f, 0});
}

void BuildEnemyGate(eng::GameObject& root) {
    eng::GameObject* model = Child(root, "Model", {0, 1.5f, 0});
    auto* r = Show(*model, SharedMeshes().panel,
                   SharedLooks().Get("Enemy Gate", {1.0f, 0.3f, 0.45f, 1.0f}, true, true));
    r->color = {1.0f, 0.3f, 0.45f, 1.0f};
    Box(root, {ROAD_SPAN, 3.0f, 0.6f}, {0, 1.5f, 0});
    root.AddComponent<Gate>()->glassRenderer = r;
}

std::string ItemName(const MapItemData& item) {
    switch (item.kind) {
        case MapItemKind::Object:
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

void AddItemBehaviour(eng::GameObject& root, MapObjectType type, const MapItemSettings& settings) {
    switch (RoleOf(type)) {
        case MapObjectRole::Obstacle:
        case MapObjectRole::MovingObstacle:
            AddObstacleBehaviour(root, type, SettingsOr<ObstacleSettings>(settings));
            return;
        case MapObjectRole::Bumper:
            root.AddComponent<Bumper>()->bumper = &root;
            return;
        case MapObjectRole::Fall: {
            const FallSettings s = SettingsOr<FallSettings>(settings);
            auto* end = root.AddComponent<EndSubRoad>();
            end->fallTime = s.fallTime;
            end->fallHeight = s.fallHeight;
            return;
        }
        case MapObjectRole::JumpPad: {
            const JumpPadSettings s = SettingsOr<JumpPadSettings>(settings);
            auto* pad = root.AddComponent<JumpPad>();
            pad->destHeight = s.destHeight;
            pad->jumpForce = s.jumpForce;
            pad->jumpTime = s.jumpTime;
            pad->text = Label(root, "JUMP", {0, 1.4f, 0}, 70.0f, eng::Color::white);
            return;
        }
        case MapObjectRole::Glass:
            root.AddComponent<Glass>()->glassRenderere = ModelRenderer(root);
            return;
        case MapObjectRole::SpeedZone:
            root.AddComponent<SpeedUpZone>()->duration =
                SettingsOr<SpeedUpZoneSettings>(settings).duration;
            return;
        case MapObjectRole::TripathStart:
            root.AddComponent<TripathStart>()->truePath =
                SettingsOr<TripathStartSettings>(settings).truePath;
            return;
        case MapObjectRole::OrbGroup:
            BuildOrbRow(root, type);
            return;
        case MapObjectRole::TripathEnd:
        case MapObjectRole::TripathSwitch:
        case MapObjectRole::Orb:
            // Their tag is all the player ball looks for.
            return;
    }
}

void ApplyItemSettings(eng::GameObject& root, const MapItemSettings& settings) {
    if (const auto* obstacle = std::get_if<ObstacleSettings>(&settings)) {
        if (auto* moving = root.GetComponent<MovingTurd>()) moving->offset = obstacle->offset;
    } else if (const auto* jump = std::get_if<JumpPadSettings>(&settings)) {
        if (auto* pad = root.GetComponent<JumpPad>()) {
            pad->destHeight = jump->destHeight;
            pad->jumpForce = jump->jumpForce;
            pad->jumpTime = jump->jumpTime;
        }
    } else if (const auto* speed = std::get_if<SpeedUpZoneSettings>(&settings)) {
        if (auto* zone = root.GetComponent<SpeedUpZone>()) zone->duration = speed->duration;
    } else if (const auto* fall = std::get_if<FallSettings>(&settings)) {
        if (auto* end = root.GetComponent<EndSubRoad>()) {
            end->fallTime = fall->fallTime;
            end->fallHeight = fall->fallHeight;
        }
    } else if (const auto* tripath = std::get_if<TripathStartSettings>(&settings)) {
        if (auto* start = root.GetComponent<TripathStart>()) start->truePath = tripath->truePath;
    }
}

void BuildSpotItem(eng::GameObject& root, const MapItemData& item) {
    switch (item.kind) {
        case MapItemKind::Object:
            BuildObject(root, item.mapObjectType, item.settings);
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
    o->transform()->SetLocalScale(item.localScale);
    return o;
}

EnemyBalls* CreateEnemyBall(const EnemyBallData& data, eng::Transform* parent) {
    EnemyBalls* made = nullptr;
    eng::Prefab prefab("Enemy Ball", [&data, &made](eng::GameObject& holder) {
        Looks& looks = SharedLooks();
        eng::GameObject* ballObject = Child(holder, "Ball");
        ballObject->SetTag(Tags::TAG_BALL);
        // Moving, if only a little while it waits: a moving volume is tested as one.
        ballObject->AddComponent<eng::Rigidbody>();
        auto* volume = ballObject->AddComponent<eng::SphereCollider>();
        volume->SetRadius(0.65f);
        eng::GameObject* pivot = Child(*ballObject, "Model Pivot", {0, 0, 0});
        eng::GameObject* model = Child(*pivot, "Model");
        auto* ball = ballObject->AddComponent<EnemyBalls>();
        ball->modelCollider = volume;
        ball->modelPivot = pivot;
        ball->anim = ballObject->AddComponent<eng::Animator>();
        ball->greenMat = looks.Get("Enemy Green", {0.3f, 0.85f, 0.35f, 1.0f});
        ball->redMat = looks.Get("Enemy Red", {0.95f, 0.25f, 0.25f, 1.0f});
        ball->renderer = Show(*model, SharedMeshes().ball, ball->redMat);
        ItemArt::DressEnemyBall(*model, ball->greenMat, ball->redMat);
        ball->runSpeed = data.runSpeed;
        ball->initScore = data.initScore;
        if (const AssetHolder* assets = AssetHolder::ins.Get(); assets && assets->gameConfigSO)
            ball->bounceCurve = assets->gameConfigSO->enemyBallBounceCurve;
        // The curve's nodes stay put while the ball rolls along them.
        for (size_t i = 0; i < data.cubeizerPointList.size(); ++i) {
            CubeizerPoint point;
            point.controlPointStart = Child(holder, "Control Start");
            point.controlPointEnd = Child(holder, "Control End");
            point.endPoint = Child(holder, "End Point");
            ball->cubeizerPointList.push_back(point);
        }
        made = ball;
    });
    eng::GameObject* holder = prefab.Instantiate(parent);
    if (made == nullptr) return nullptr;
    made->transform()->SetPosition(data.node.position);
    made->transform()->SetRotation(eng::EulerToQuaternion(data.node.rotation));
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
    sub->colliderWidth = data.colliderWidth;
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
    for (const EnemyBallData& enemy : map.enemyBallList)
        if (EnemyBalls* ball = CreateEnemyBall(enemy, parent)) placed.enemyBalls.emplace_back(ball);
    return placed;
}

}  // namespace RoadItemTemplates
