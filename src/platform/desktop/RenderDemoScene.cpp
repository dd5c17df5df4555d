/*
 * Builds a sample scene: a winding road with orbs, blocks and glass gates, a rolling ball with
 * trail and sparks, and a screen canvas. RoadPoint and RoadSide define the path, and the road
 * pieces and the ball's course are placed through them, so a change there moves them together.
 * Solid, Label, Panel and WorldLabel create the objects; BuildRenderDemoScene calls them and wires
 * up DemoRoller, which moves the ball and camera afterwards. The busy option lengthens the road
 * and raises the object counts, while animate only reaches the roller.
 */
#include "platform/desktop/RenderDemoScene.h"

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/render/Camera.h"
#include "platform/core/render/FaceCamera.h"
#include "platform/core/render/Light.h"
#include "platform/core/render/MeshRenderer.h"
#include "platform/core/render/ParticleSystem.h"
#include "platform/core/render/RenderSettings.h"
#include "platform/core/render/TrailRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace eng {

namespace {

// The edges, underside and gate panes are sized from this, but the lane offsets of orbs and blocks
// and the ball's weave are plain numbers that must be checked by hand if it changes.
constexpr float kRoadWidth = 6.0f;

// The road sways 4 units to either side and repeats about every 180 units of z; near z = 45 it is
// at its furthest, x = 4.
Vector3 RoadPoint(float z) {
    return {std::sin(z * 0.035f) * 4.0f, 0.0f, z};
}

// The direction comes from two points one unit apart in z, so it is never zero, and as the road is
// flat it is never parallel to up. Where the road runs straight along +z the result is +x;
// subtracting it gives the side called left below.
Vector3 RoadSide(float z) {
    Vector3 d = glm::normalize(RoadPoint(z + 0.5f) - RoadPoint(z - 0.5f));
    return glm::normalize(glm::cross(Vec3::up, d));
}

// Rolls the ball along the road, keeps the camera behind it and fires a spark burst now and then.
class DemoRoller : public Component {
public:
    Ref<GameObject> ball, cameraObject;
    Ref<ParticleSystem> sparks;
    bool animate = true;
    float z = 4.0f;
    float nextBurst = 1.0f;

    void Update() override {
        if (animate) {
            // At 12 units a second, the run from 4 to 180 takes a little under 15 seconds. It
            // turns back before the shorter road ends at 200.
            z += Time::DeltaTime() * 12.0f;
            if (z > 180.0f) {
                z = 4.0f;
                // The trail points left at the far end are dropped, so they are not joined to the
                // start of the road.
                if (GameObject* b = ball.Get())
                    if (auto* trail = b->GetComponent<TrailRenderer>()) trail->Clear();
            }
        }
        GameObject* b = ball.Get();
        if (!b) return;
        // The weave reaches 1.5 units from the centre line; with the ball's radius of 0.6 that is
        // 2.1, inside the half width of 3. The height equals the radius, so the ball rests on the
        // road. This also runs when animate is off, with z staying at 4.
        Vector3 p = RoadPoint(z) + RoadSide(z) * std::sin(z * 0.2f) * 1.5f + Vector3(0, 0.6f, 0);
        b->transform()->SetPosition(p);
        // A ball of radius 0.6 turns by 1/0.6 radians, about 95 degrees, for each unit it rolls.
        // Taking the angle from z keeps it in step with the distance at any frame rate.
        b->transform()->SetRotation(EulerToQuaternion({z * 95.0f, 0, 0}));
        if (animate && Time::TimeSinceStart() > nextBurst) {
            // Adding to the planned time rather than to the current one keeps the rhythm at 1.0,
            // 2.5, 4.0 seconds whatever the frame times are.
            nextBurst += 1.5f;
            if (ParticleSystem* s = sparks.Get()) {
                s->transform()->SetPosition(p);
                // Stopped first so that Play starts over, as the burst sits at time 0 of the
                // system.
                s->Stop();
                s->Play();
            }
        }
    }
    void LateUpdate() override {
        GameObject* b = ball.Get();
        GameObject* c = cameraObject.Get();
        if (!b || !c) return;
        Vector3 p = b->transform()->GetPosition();
        // The camera follows only part of the sideways movement, which softens the sway: for a
        // ball at x = 2, z = 50 it stands at x = 1.2, z = 40 and looks at x = 1.6, z = 58.
        c->transform()->SetPosition({p.x * 0.6f, 7.0f, p.z - 10.0f});
        c->transform()->LookAt({p.x * 0.8f, 0.0f, p.z + 8.0f});
    }
};

// The object gets no parent, so the position is in world space. It gets only a renderer and no
// collider from here: the ball passes through blocks and gates.
GameObject* Solid(Engine& engine, const std::string& name, MeshRef mesh, MaterialRef material,
                  Vector3 position, Vector3 scale = Vec3::one) {
    GameObject* go = engine.CreateGameObject(name);
    go->transform()->SetPosition(position);
    go->transform()->SetLocalScale(scale);
    go->AddComponent<MeshRenderer>(std::move(mesh), std::move(material));
    return go;
}

// The text doubles as the object's name. Anchors and pivot keep their defaults; a caller that
// wants others sets them through the returned component and then sets the position again.
Text* Label(GameObject* parent, const std::string& text, float size, Color color, Vector2 position,
            Vector2 box, TextAnchor alignment = TextAnchor::MiddleCenter) {
    GameObject* go = parent->GetEngine().CreateGameObject(text, parent->transform());
    auto* rt = go->AddComponent<RectTransform>();
    rt->SetSizeDelta(box);
    rt->SetAnchoredPosition(position);
    auto* t = go->AddComponent<Text>();
    t->text = text;
    t->fontSize = size;
    t->color = color;
    t->alignment = alignment;
    return t;
}

Image* Panel(GameObject* parent, const std::string& name, const std::string& sprite, Color color,
             Vector2 position, Vector2 size) {
    GameObject* go = parent->GetEngine().CreateGameObject(name, parent->transform());
    auto* rt = go->AddComponent<RectTransform>();
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(position);
    auto* image = go->AddComponent<Image>();
    image->sprite = sprite;
    image->color = color;
    return image;
}

// The canvas is 300 by 150 units, so the default scale of 0.01 makes it 3 by 1.5 in the world,
// times the scale of its parent.
void WorldLabel(Engine& engine, Transform* parent, const std::string& text, Vector3 localPosition,
                Color color, float scale = 0.01f) {
    GameObject* go = engine.CreateGameObject("Label " + text, parent);
    auto* canvas = go->AddComponent<Canvas>();
    canvas->renderMode = RenderMode::WorldSpace;
    canvas->GetRectTransform()->SetSizeDelta({300, 150});
    // Placed once it is a world canvas: a new canvas starts as a screen canvas and sits on the
    // screen until then.
    go->transform()->SetLocalPosition(localPosition);
    go->transform()->SetLocalScale(Vector3(scale));
    go->AddComponent<FaceCamera>();
    Text* t = Label(go, text, 120, color, {0, 0}, {300, 150});
    // World labels are only for show and should not catch pointer input.
    t->raycastTarget = false;
}

}  // namespace

void BuildRenderDemoScene(Engine& engine, const RenderDemoOptions& options) {
    // A reference to the engine's own settings: the changes below take effect there and outlast
    // this call.
    RenderSettings& look = RenderSettings::Of(engine);
    look.skybox = {Color::FromHex("#3F8CF2"), Color::FromHex("#BFE3FF"), Color::FromHex("#E8F4FF"),
                   0.4f};
    look.fog = true;
    look.fogStartDistance = 45;
    look.fogEndDistance = 150;
    // The far fog colour matches the second sky colour; change them together so distant objects
    // keep fading into the same blue.
    look.fogGradient.SetKeys({{Color::FromHex("#D7ECFF"), 0}, {Color::FromHex("#BFE3FF"), 1}},
                             {{1, 0}, {1, 1}});
    look.ambientLight = Color(0.55f, 0.58f, 0.66f);

    GameObject* sun = engine.CreateGameObject("Sun");
    sun->transform()->SetRotation(EulerToQuaternion({55, -25, 0}));
    sun->AddComponent<Light>()->intensity = 0.75f;

    GameObject* cameraObject = engine.CreateGameObject("Main Camera");
    cameraObject->SetTag("MainCamera");
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->fieldOfView = 60;
    // The fog is complete at 150, well before this distance, so objects are not seen popping out
    // at the far plane.
    camera->farClipPlane = 400;

    // Road: the strip along the path, raised edges on both sides, a darker underside.
    const float length = options.busy ? 400.0f : 200.0f;
    std::vector<Vector3> centre, left, right, under;
    // The road starts at -10 because the camera stands at z = -6 when the ball is at 4. Steps of 2
    // are exact in float, so the last point falls on length itself.
    for (float z = -10; z <= length; z += 2.0f) {
        Vector3 p = RoadPoint(z), s = RoadSide(z);
        centre.push_back(p);
        // The 0.4 wide edge strips are centred on the rim, covering 2.8 to 3.2 units from the
        // middle, and the underside is 0.4 wider than the road to reach their outer borders.
        left.push_back(p - s * (kRoadWidth * 0.5f) + Vector3(0, 0.15f, 0));
        right.push_back(p + s * (kRoadWidth * 0.5f) + Vector3(0, 0.15f, 0));
        under.push_back(p - Vector3(0, 0.5f, 0));
    }
    auto roadMaterial = Material::Create("Road", Color::FromHex("#F1F3F8"));
    auto edgeMaterial = Material::Create("RoadEdge", Color::FromHex("#5B6CF0"));
    auto underMaterial = Material::Create("RoadUnder", Color::FromHex("#8C95B8"));
    // The path points are already world positions, so the strips stay at the origin.
    Solid(engine, "Road", Mesh::StripAlongPath(centre, kRoadWidth), roadMaterial, Vec3::zero);
    Solid(engine, "EdgeL", Mesh::StripAlongPath(left, 0.4f), edgeMaterial, Vec3::zero);
    Solid(engine, "EdgeR", Mesh::StripAlongPath(right, 0.4f), edgeMaterial, Vec3::zero);
    // The underside faces down, as a real road's does: from above it is turned away and culled
    // whole, where facing up every pixel of it under the road was still rasterised and
    // depth-tested only to be hidden.
    Solid(engine, "Under", Mesh::StripAlongPath(under, kRoadWidth + 0.4f, -Vec3::up), underMaterial,
          Vec3::zero);

    // Orbs: one mesh and one material for all of them, drawn as one instanced call.
    auto orbMesh = Mesh::Sphere(0.3f, 12, 8);  // low-poly: hundreds of them are on screen at once
    auto orbMaterial = Material::Create("OrbBlue", Color::FromHex("#29C5FF"));
    orbMaterial->emission = Color(0.1f, 0.25f, 0.35f);
    const int orbRows = options.busy ? 120 : 30;
    for (int i = 0; i < orbRows; ++i) {
        // The rows spread over the road's length: every 6 units from 12 to 186 on the short road,
        // and about every 3.2 units on the long one, where 120 rows make 360 orbs.
        float z = 12.0f + i * (length - 20) / orbRows;
        for (int k = -1; k <= 1; ++k)
            Solid(engine, "Orb", orbMesh, orbMaterial,
                  RoadPoint(z) + RoadSide(z) * (k * 1.6f) + Vector3(0, 0.5f, 0));
    }
    // Obstacles: rounded red blocks.
    auto blockMesh = Mesh::RoundedBox({1.2f, 1.2f, 1.2f}, 0.2f, 2);
    auto blockMaterial = Material::Create("Obstacle", Color::FromHex("#FF4D5E"));
    const int blocks = options.busy ? 80 : 12;
    for (int i = 0; i < blocks; ++i) {
        float z = 20.0f + i * (length - 30) / blocks;
        // The blocks cycle through the left, middle and right lanes: i = 0, 1, 2 gives -1.8, 0,
        // 1.8. With a half width of 0.6 they end at 2.4, short of the raised edges.
        float side = (i % 3 - 1) * 1.8f;
        Solid(engine, "Block", blockMesh, blockMaterial,
              RoadPoint(z) + RoadSide(z) * side + Vector3(0, 0.75f, 0));
    }
    // Gates: two tinted glass halves with their sign labels.
    auto glassMesh = Mesh::Box({kRoadWidth * 0.5f - 0.1f, 2.4f, 0.15f});
    // One glass material tinted per half: the halves of every gate, sorted back to front, then
    // still draw in one instanced call.
    auto glass = Material::Create("Glass", Color(1, 1, 1, 0.45f), true);
    const Color good(0.25f, 0.9f, 0.45f), bad(1.0f, 0.3f, 0.35f);
    const int gates = options.busy ? 16 : 3;
    for (int i = 0; i < gates; ++i) {
        float z = 30.0f + i * (length - 40) / gates;
        Vector3 p = RoadPoint(z), s = RoadSide(z);
        // Each pane is 2.9 wide and centred 1.5 from the middle, which leaves a gap of 0.1 between
        // the two. Panes are not turned with the road; they face along z even in a bend.
        GameObject* a = Solid(engine, "GateGood", glassMesh, glass,
                              p - s * (kRoadWidth * 0.25f) + Vector3(0, 1.3f, 0));
        GameObject* b = Solid(engine, "GateBad", glassMesh, glass,
                              p + s * (kRoadWidth * 0.25f) + Vector3(0, 1.3f, 0));
        a->GetComponent<MeshRenderer>()->color = good;
        b->GetComponent<MeshRenderer>()->color = bad;
        // The signs read +5, +10, +15 and -3, -5, -7 on the first three gates. They are text only;
        // the ball's number stays at 25.
        WorldLabel(engine, a->transform(), "+" + std::to_string(5 + i * 5), {0, 0.2f, 0},
                   Color::white);
        WorldLabel(engine, b->transform(), "-" + std::to_string(3 + i * 2), {0, 0.2f, 0},
                   Color::white);
    }

    // The ball, its trail, its number and its spark burst.
    auto ballMaterial = Material::Create("Ball", Color::FromHex("#FFB020"));
    GameObject* ball = Solid(engine, "Ball", Mesh::Sphere(0.6f, 32, 20), ballMaterial,
                             RoadPoint(4) + Vector3(0, 0.6f, 0));
    auto* trail = ball->AddComponent<TrailRenderer>();
    // At the ball's speed, 0.6 seconds leaves a trail a little over 7 units long, narrowing and
    // fading to nothing at its end.
    trail->time = 0.6f;
    trail->startWidth = 1.0f;
    trail->endWidth = 0.0f;
    trail->colorGradient.SetKeys({{Color::FromHex("#FFE08A"), 0}, {Color::FromHex("#FF7A3D"), 1}},
                                 {{0.8f, 0}, {0, 1}});
    GameObject* numberHolder = engine.CreateGameObject("BallLabelHolder");
    WorldLabel(engine, numberHolder->transform(), "25", {0, 0, 0}, Color::FromHex("#1B2240"),
               0.012f);
    GameObject* sparkObject = engine.CreateGameObject("Sparks");
    auto* sparks = sparkObject->AddComponent<ParticleSystem>();
    // The roller starts the sparks, so they must not go off by themselves at the origin.
    sparks->main.playOnAwake = false;
    sparks->main.startLifetime = 0.8f;
    sparks->main.startSpeed = 6;
    sparks->main.startSize = 0.6f;
    sparks->main.startColor = Color::FromHex("#FFD23F");
    sparks->main.gravityModifier = 0.6f;
    sparks->main.duration = 0.2f;
    // No steady stream: all particles come from the burst at time 0.
    sparks->emission.rateOverTime = 0;
    sparks->emission.bursts = {{0.0f, options.busy ? 120 : 40}};

    auto* roller = engine.CreateGameObject("DemoRoller")->AddComponent<DemoRoller>();
    // Both components hold the objects through Ref and test Get() before use, so a missing ball or
    // camera just skips the work.
    roller->ball = ball;
    roller->cameraObject = cameraObject;
    roller->sparks = sparks;
    roller->animate = options.animate;
    // The number label follows the ball without rolling with it.
    class Follow : public Component {
    public:
        Ref<GameObject> target;
        // Runs in LateUpdate to pick up the position the roller set in Update. Only the position
        // is copied, and 1.4 above the centre is 0.8 above the top of the ball.
        void LateUpdate() override {
            if (GameObject* t = target.Get())
                transform()->SetPosition(t->transform()->GetPosition() + Vector3(0, 1.4f, 0));
        }
    };
    numberHolder->AddComponent<Follow>()->target = ball;
    // Replaces the burst-only setup with a looping stream: 60 a second living 0.8 seconds keeps
    // about 48 alive besides the bursts. With animate off, this Play is the only one that starts
    // the sparks.
    if (options.busy) {
        sparks->emission.rateOverTime = 60;
        sparks->main.loop = true;
        sparks->main.duration = 1.0f;
        sparks->Play();
    }

    // Screen UI.
    GameObject* ui = engine.CreateGameObject("Canvas");
    ui->AddComponent<Canvas>();
    ui->AddComponent<CanvasScaler>()->matchWidthOrHeight = 0.5f;
    auto* top = Label(ui, "LEVEL 1", 110, Color::FromHex("#1B2240"), {0, 0}, {900, 160});
    // Anchored and pivoted at the top centre, the title's upper edge sits 120 units below the top
    // of the screen. The position is set last because it is measured from the anchors.
    top->GetRectTransform()->SetAnchors({0.5f, 1}, {0.5f, 1});
    top->GetRectTransform()->SetPivot({0.5f, 1});
    top->GetRectTransform()->SetAnchoredPosition({0, -120});
    Image* panel = Panel(ui, "Panel", "rounded", Color(1, 1, 1, 0.92f), {0, 0}, {860, 220});
    // The same at the bottom: the panel's lower edge stays 140 units above the screen's.
    panel->GetRectTransform()->SetAnchors({0.5f, 0}, {0.5f, 0});
    panel->GetRectTransform()->SetPivot({0.5f, 0});
    panel->GetRectTransform()->SetAnchoredPosition({0, 140});
    // The star covers -400 to -260 across a panel that starts at -430, and the text boxes begin at
    // -240, so they do not overlap it.
    Panel(panel->gameObject(), "Star", "icon_star", Color::FromHex("#FFC531"), {-330, 0},
          {140, 140});
    Label(panel->gameObject(), "Tap to roll", 80, Color::FromHex("#1B2240"), {60, 30}, {600, 100});
    // Chinese text next to the Latin labels, so the scene also needs a font with these glyphs.
    Label(panel->gameObject(), "滚动吧", 64, Color::FromHex("#5B6CF0"), {60, -55}, {600, 90});
}

}  // namespace eng
