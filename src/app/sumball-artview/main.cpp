// Art viewer: lays out our world art on a short road so it can be looked at (and screenshotted)
// without playing a level.
//
//   sumball-artview [--scene road|balls|letters|costumes|items] [--size WxH] [--frames N]
//                   [--screenshot FILE]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/Usage.h"
#include "frame/Enums.h"
#include "platform/core/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/render/Camera.h"
#include "platform/core/render/Light.h"
#include "platform/core/render/MeshRenderer.h"
#include "platform/core/render/RenderSettings.h"
#include "platform/desktop/DesktopApp.h"
#include "platform/desktop/DesktopSystem.h"
#include "presentation/art/ArtKit.h"
#include "presentation/art/ArtPalette.h"
#include "presentation/art/BallSkins.h"
#include "presentation/art/CostumeCharacters.h"
#include "presentation/art/ItemArt.h"
#include "presentation/art/RoadArt.h"
#include "presentation/art/SkySchemes.h"

namespace {

using eng::Vector3;

// Sets out one themed display of world art and either shows it in a window or saves a single frame
// of it. main reads the options, opens the desktop app, registers Build as scene 0 and loads it.
// Build lays the sky, sun and road that the scenes share, then takes the branch for the chosen
// name, which sets a camera and places its objects through Node. The option values must outlive
// the run, because the scene callback holds references to them.
eng::GameObject* Node(eng::Engine& engine, const std::string& name, Vector3 at,
                      Vector3 euler = {}) {
    eng::GameObject* o = engine.CreateGameObject(name);
    o->transform()->SetPosition(at);
    o->transform()->SetEulerAngles(euler);
    return o;
}

// Each scene branch calls this once with its own position and tilt. The far plane of 300 is shared
// and reaches past the end of the road that Build lays, at z = 230.
void Camera(eng::Engine& engine, Vector3 at, Vector3 euler) {
    eng::GameObject* cam = Node(engine, "Main Camera", at, euler);
    cam->SetTag("MainCamera");
    auto* c = cam->AddComponent<eng::Camera>();
    c->fieldOfView = 55;
    c->farClipPlane = 300;
}

// Fills a grid row by row with consecutive ItemId values from first, so the enum's order decides
// who stands where. perRow divides the index and must be above zero. An empty clip leaves the
// animator untriggered.
void Runners(eng::Engine& engine, int first, int count, int perRow, const std::string& clip) {
    for (int i = 0; i < count; ++i) {
        const int row = i / perRow, col = i % perRow;
        // Columns are centred on x = 0: with 7 per row, column 0 lands at (0 - 3) * 1.25 = -3.75
        // and column 6 at 3.75. A short last row keeps the same columns, so 26 runners leave five
        // starting from the left in the fourth row.
        eng::GameObject* r = Node(engine, "Runner",
                                  {(static_cast<float>(col) - (perRow - 1) * 0.5f) * 1.25f, 0.16f,
                                   6.0f + static_cast<float>(row) * 2.6f},
                                  {0, 180, 0});
        // Dressing has to come first: the trigger below needs an Animator, and Node adds none.
        CostumeCharacters::DressRunner(*r, static_cast<ItemId>(first + i));
        if (!clip.empty()) r->GetComponent<eng::Animator>()->SetTrigger(clip);
    }
}

void Build(eng::Engine& engine, const std::string& scene, int scheme) {
    SkySchemes::Apply(engine, static_cast<BackgroundColor>(scheme));
    eng::GameObject* sun = Node(engine, "Sun", {}, {50, -30, 0});
    sun->AddComponent<eng::Light>()->intensity = 0.8f;
    eng::GameObject* map = engine.CreateGameObject("Map");
    std::vector<Vector3> path;
    // 61 points, 4 units apart, run from z = -10 to z = 230, so the road begins just behind the
    // rearmost camera at z = -9.5. Only the road scene bends: x = 8 * sin(0.02 * z) is 0 at z = 0
    // and peaks near z = 79.
    for (int i = 0; i <= 60; ++i) {
        const float z = -10.0f + static_cast<float>(i) * 4.0f;
        path.emplace_back(scene == "road" ? 8.0f * std::sin(z * 0.02f) : 0.0f, 0.0f, z);
    }
    RoadArt::DressRoad(*map, path, RoadArt::MainRoad());

    if (scene == "balls") {
        Camera(engine, {0, 3.2f, -4.0f}, {22, 0, 0});
        // Four to a row, at x = -2.4, -0.8, 0.8 and 2.4. Ball 5 goes to row 1, column 1, at z =
        // 4.7.
        for (int i = 0; i < EnumCount<BallId>(); ++i) {
            const auto id = static_cast<BallId>(i);
            const int row = i / 4, col = i % 4;
            eng::GameObject* holder =
                Node(engine, "Ball",
                     {(static_cast<float>(col) - 1.5f) * 1.6f, 0.16f, 2.5f + row * 2.2f});
            holder->transform()->SetLocalScale(Vector3(1.3f));
            BallSkins::Dress(*holder, id, BallSkins::DefaultColor(id));
        }
    } else if (scene == "letters") {
        Camera(engine, {0, 4.0f, -3.5f}, {24, 0, 0});
        // Relies on the letters holding ItemId values 0 to 25.
        Runners(engine, 0, 26, 7, "Run");
    } else if (scene == "costumes") {
        Camera(engine, {0, 4.0f, -3.5f}, {24, 0, 0});
        // Costumes are taken as one unbroken run of ids from Squid456, so the enum must keep them
        // together.
        Runners(engine, ToInt(ItemId::Squid456), CostumeCharacters::kCostumeCount, 6, "");
    } else if (scene == "items") {
        Camera(engine, {0, 6.0f, -8.0f}, {25, 0, 0});
        const MapObjectType kinds[] = {
            MapObjectType::Dinh,       MapObjectType::go_1,
            MapObjectType::Chuy_gai,   MapObjectType::tru_can_static,
            MapObjectType::Ban_le,     MapObjectType::Bay_xoay,
            MapObjectType::gay_xoay,   MapObjectType::tru_bua_quay_clockwise,
            MapObjectType::Tru_zoay,   MapObjectType::Orb_blue,
            MapObjectType::Orb_yellow, MapObjectType::Orb_Red};
        // i counts places, three to a row: the fifth kind, i = 4, stands at x = 0, z = 7. Twelve
        // kinds fill four rows up to z = 17, and a longer list would run into the single pieces
        // that start at z = 24.
        int i = 0;
        for (MapObjectType k : kinds) {
            const float x = (static_cast<float>(i % 3) - 1.0f) * 2.4f;
            const float z = 2.0f + static_cast<float>(i / 3) * 5.0f;
            ItemArt::DressMapObject(*Node(engine, "Item", {x, 0.16f, z}), k);
            ++i;
        }
        ItemArt::DressMapObject(*Node(engine, "Pad", {0, 0.16f, 24}), MapObjectType::jump);
        ItemArt::DressMapObject(*Node(engine, "Speed", {0, 0.16f, 30}), MapObjectType::speed);
        ItemArt::DressMapObject(*Node(engine, "Bumper", {0, 0.16f, 36}), MapObjectType::Bumper);
        eng::GameObject* gate = Node(engine, "Gate", {0, 0.16f, 44});
        // Both halves become children of the gate before it is dressed. The first letter of the
        // name picks everything else: L gives x = -1.85, the gateGood tint and +20, R gives 1.85,
        // gateBad and x2, so renaming a half changes its place and look.
        for (const char* half : {"Left Glass", "Right Glass"}) {
            eng::GameObject* g = engine.CreateGameObject(half, gate->transform());
            g->transform()->SetLocalPosition({half[0] == 'L' ? -1.85f : 1.85f, 1.5f, 0});
            auto glass = eng::Material::Create(
                half, half[0] == 'L' ? ArtPalette::gateGood : ArtPalette::gateBad, true, true);
            g->AddComponent<eng::MeshRenderer>(eng::Mesh::Box({1, 1, 1}), glass);
            ArtParts::Label(*g, "Sign", half[0] == 'L' ? "+20" : "x2", {0, 0.2f, -0.1f}, 1.1f,
                            eng::Color::white);
        }
        ItemArt::DressScoreGate(*gate);
        // Unlike the obstacles in the grid, this one gets a Model child with a box mesh before it
        // is dressed.
        eng::GameObject* glass = Node(engine, "Glass", {0, 0.16f, 54});
        engine.CreateGameObject("Model", glass->transform())
            ->AddComponent<eng::MeshRenderer>(
                eng::Mesh::Box({1, 1, 1}),
                ArtCache::Of(engine).Tinted("view_glass", ArtPalette::glassPanel));
        ItemArt::DressMapObject(*glass, MapObjectType::khung_kinh);
        ItemArt::DressMapObject(*Node(engine, "Lanes", {0, 0.16f, 62}),
                                MapObjectType::tripath_start);
    } else {
        Camera(engine, {0, 6.5f, -9.5f}, {24, 0, 0});
        eng::GameObject* ball = Node(engine, "Ball", {0, 0.16f, 3});
        ball->transform()->SetLocalScale(Vector3(1.5f));
        BallSkins::Dress(*ball, BallId::Ball0, BallSkins::DefaultColor(BallId::Ball0));
        // Stands nearer to the camera than the ball, at z = 0 against 3, and a little to the right
        // so that it doesn't hide the ball's middle.
        eng::GameObject* runner = Node(engine, "Runner", {0.4f, 0.16f, 0});
        CostumeCharacters::DressRunner(*runner, ItemId::S);
        runner->GetComponent<eng::Animator>()->SetTrigger("Run");
        // Orbs step through the three lanes every 3 units, from z = 12 to z = 33, yellow for even
        // i and blue for odd.
        for (int i = 0; i < 8; ++i) {
            eng::GameObject* orbs =
                Node(engine, "Orb",
                     {(static_cast<float>(i % 3) - 1.0f) * 1.9f, 0.76f, 12.0f + i * 3.0f});
            ItemArt::DressOrb(*orbs, i % 2 ? MapObjectType::Orb_blue : MapObjectType::Orb_yellow);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    eng::PrepareDesktopMain();
    std::string scene = "road", screenshot;
    int frames = 30, width = 540, height = 960, scheme = 0;
    const app::Usage usage(
        "sumball-artview",
        "usage: sumball-artview [--scene road|balls|letters|costumes|items] [--sky 0-4]\n"
        "                       [--size WxH] [--frames N] [--screenshot FILE]\n");
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (app::IsHelpOption(a)) return usage.Help();
        // Every option past this point takes a value. The name is checked first, so an unknown
        // option is reported as such even when it is the last argument.
        if (a != "--scene" && a != "--screenshot" && a != "--frames" && a != "--sky" &&
            a != "--size")
            return usage.UnknownOption(a);
        if (i + 1 >= argc) return usage.Fail(a + " needs a value");
        const std::string v = argv[++i];
        // Frames is raised to at least 1: text that is no number reads as 0, and the screenshot
        // hook counts from 1, so 0 would never match.
        if (a == "--scene")
            scene = v;
        else if (a == "--screenshot")
            screenshot = v;
        else if (a == "--frames")
            frames = std::max(1, std::atoi(v.c_str()));
        else if (a == "--sky")
            scheme = std::atoi(v.c_str());
        else if (std::sscanf(v.c_str(), "%dx%d", &width, &height) != 2 || width < 64 || height < 64)
            return usage.Fail("--size needs WIDTHxHEIGHT, each at least 64");
    }
    eng::Engine engine;
    eng::DesktopApp app(engine);
    eng::DesktopOptions options;
    options.width = width;
    options.height = height;
    options.hidden = !screenshot.empty();
    options.vsync = screenshot.empty();
    options.dynamicResolution = screenshot.empty();  // a screenshot is always the full picture
    options.title = "Sumball art";
    std::string error;
    if (!app.Open(options, error)) {
        std::fprintf(stderr, "sumball-artview: %s\n", error.c_str());
        return 1;
    }
    // Registered under 0 before LoadScene asks for that number.
    engine.RegisterScene(0, "Art", [&](eng::Engine& e) { Build(e, scene, scheme); });
    engine.LoadScene(0);
    if (screenshot.empty()) {
        app.Run();
        return 0;
    }
    int frame = 0;
    bool saved = false;
    // Saves on exactly one frame, before its swap: with --frames 30 the first 29 calls only count.
    // saved stays false if that frame is never reached, and the exit code is then 1.
    app.SetBeforeSwap([&] {
        if (++frame != frames) return;
        saved = app.SaveScreenshot(screenshot, error);
        if (!saved) std::fprintf(stderr, "sumball-artview: %s\n", error.c_str());
    });
    // The hook waits for this same count, so the two have to change together.
    app.Run(frames, 1.0f / 60.0f);
    return saved ? 0 : 1;
}
