/*
 * Shows a map on its own, with a simple sphere riding along it. Build creates the map, tagged
 * marker colliders and a rider with a camera, then starts the ride through PathItemBuilder. Ride
 * does this too, but ticks the engine itself until the ride ends or time runs out, and reports the
 * contacts. In a running preview, Update refreshes the text and draws the enemy paths and markers
 * as debug lines.
 */
#include "track/MapPreview.h"

#include <cstdio>

#include "frame/Tags.h"
#include "platform/core/Collider.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/render/Camera.h"
#include "platform/core/render/DebugLines.h"
#include "platform/core/render/Material.h"
#include "platform/core/render/MeshRenderer.h"
#include "platform/ui/Text.h"
#include "track/AuthoringTools.h"
#include "track/MapInstance.h"
#include "track/MapObject.h"
#include "track/MapPlaytest.h"
#include "track/PathItemBuilder.h"

namespace {

// Wide enough that the rider, who keeps to the middle of the road, always crosses it.
const eng::Vector3 kMarkerSize{8.0f, 4.0f, 1.0f};

// Picks out jump pads and road ends; items of other kinds get no marker.
void AddMarkers(const std::vector<MapItemData>& items, std::vector<MapPreview::Marker>& out) {
    for (const MapItemData& item : items) {
        if (item.kind != MapItemKind::Object) continue;
        if (item.mapObjectType == MapObjectType::jump)
            out.push_back({Tags::TAG_JUMPAD, item.position});
        else if (item.mapObjectType == MapObjectType::End_Of_Road)
            out.push_back({Tags::TAG_FALL_PART, item.position});
    }
}

}  // namespace

MapPreview* MapPreview::Build(std::shared_ptr<const MapData> mapData) {
    eng::GameObject* root = eng::CreateGameObject("Map Preview");
    MapPreview* preview = root->AddComponent<MapPreview>();
    preview->data = mapData;

    eng::Prefab prefab = MapInstance::Template(mapData, MapObjectTemplates::Current());
    if (prefab) {
        MapInstance* instance = prefab.Instantiate()->GetComponent<MapInstance>();
        // The template of a Bézier map leaves its stored records out, so they have to be created
        // here; a road-piece map already contains its items.
        if (instance->isBeizerPath) instance->LoadObject();
        preview->map = instance;
    }

    AddMarkers(mapData->items, preview->markers);
    for (const Marker& m : preview->markers) {
        eng::GameObject* marker = eng::CreateGameObject(m.tag + " marker", root->transform());
        marker->SetTag(m.tag);
        // The box is centred on its node, so it is raised by half its height: 4 * 0.5 = 2 puts its
        // underside at the item's position.
        marker->transform()->SetPosition(m.position + eng::Vector3(0, kMarkerSize.y * 0.5f, 0));
        marker->AddComponent<eng::BoxCollider>()->SetSize(kMarkerSize);
    }

    eng::GameObject* riderObject = eng::CreateGameObject("Preview Rider", root->transform());
    riderObject->AddComponent<eng::Rigidbody>();
    riderObject->AddComponent<eng::SphereCollider>();
    eng::GameObject* sphere = eng::CreateGameObject("Sphere", riderObject->transform());
    sphere->AddComponent<eng::MeshRenderer>(
        eng::Mesh::Sphere(0.5f),
        eng::Material::Create("Preview Sphere", eng::Color::FromHex("#FF8A3D")));
    // Restart sets this same offset, so the two must be changed together.
    sphere->transform()->SetLocalPosition({0, 0.5f, 0});
    // As a child of the rider the camera follows it without code of its own, 9 units above and 12
    // behind.
    eng::GameObject* camera = eng::CreateGameObject("Main Camera", riderObject->transform());
    camera->SetTag("MainCamera");
    camera->transform()->SetLocalPosition({0, 9, -12});
    camera->transform()->SetLocalEulerAngles({30, 0, 0});
    camera->AddComponent<eng::Camera>();

    PathItemBuilder* builder = riderObject->AddComponent<PathItemBuilder>();
    builder->map = preview->map.Get();
    builder->DrawTrans = riderObject;
    builder->Shprere = sphere;
    preview->rider = builder;
    // Comes last because the ride needs the map and the nodes assigned above.
    builder->Runnig();
    return preview;
}

MapPreview::RideReport MapPreview::Ride(eng::Engine& engine, std::shared_ptr<const MapData> map,
                                        float step, float maxSeconds) {
    RideReport report;
    MapPreview* preview = Build(std::move(map));
    // Held as a Ref because a tick may destroy the rider, which would leave a plain pointer
    // dangling.
    eng::Ref<PathItemBuilder> rider = preview->Rider();
    // This tick comes before the first Riding() test and is not counted in t: with a step of 0.5
    // and a limit of 2 seconds, the engine ticks at most 1 + 4 = 5 times.
    engine.Tick(step);
    for (float t = 0; t < maxSeconds && rider.Get() && rider.Get()->Riding(); t += step)
        engine.Tick(step);
    if (PathItemBuilder* r = rider.Get()) {
        // A rider still under way at the time limit does not count as finished, nor does one that
        // stopped with TotalTime at zero.
        report.finished = !r->Riding() && r->TotalTime > 0.0f;
        report.totalTime = r->TotalTime;
        for (const auto& c : r->contacts) report.contacts.emplace_back(c.tag, c.time);
    }
    return report;
}

PathItemBuilder* MapPreview::Rider() const {
    return rider.Get();
}

MapInstance* MapPreview::Map() const {
    return map.Get();
}

void MapPreview::Restart() {
    // The sphere is put back first, since the last ride may have left it away from its resting
    // offset.
    if (PathItemBuilder* b = rider.Get()) {
        if (eng::GameObject* sphere = b->Shprere.Get())
            sphere->transform()->SetLocalPosition({0, 0.5f, 0});
        b->Runnig();
    }
}

// Build does not call this, so a preview made by Ride has no text and Update skips that part. The
// canvas root is placed under the preview so that both go together.
void MapPreview::ShowHud() {
    eng::Text* text =
        MakeToolOverlay("PreviewHud", {0, 0.84f}, {1, 1}, {0.05f, 0.07f, 0.16f, 0.7f});
    text->gameObject()->transform()->GetParent()->GetParent()->SetParent(transform());
    hud = text;
}

void MapPreview::Update() {
    if (eng::Engine::Current().GetInput().GetKeyDown(eng::KeyCode::R)) Restart();
    if (eng::Text* text = hud.Get()) {
        const PathItemBuilder* r = Rider();
        char line[160];
        std::snprintf(line, sizeof line, "%s\nTotalTime %.2f s   ride %.2f s   R: ride again\n",
                      data ? data->name.c_str() : "", r ? r->TotalTime : 0.0f,
                      r ? r->curTween.Elapsed() : 0.0f);
        // Copied out because the buffer is reused for each contact below.
        std::string lines = line;
        if (r)
            for (const auto& c : r->contacts) {
                std::snprintf(line, sizeof line, "%s at %.2f s   ", c.tag.c_str(), c.time);
                lines += line;
            }
        text->text = lines;
    }
    if (!data) return;
    for (const EnemyBallData& enemy : data->enemyBallList) {
        // Segments are chained: the first starts at the enemy's node and each later one at the end
        // of the segment before it, so a segment stores just its two control points and its end.
        eng::Vector3 start = enemy.node.position;
        for (const CubeizerPointData& seg : enemy.cubeizerPointList) {
            DrawCubeizer::DrawCubeizerPath(start, seg.controlPointStart, seg.controlPointEnd,
                                           seg.endPoint);
            start = seg.endPoint;
        }
    }
    for (const Marker& m : markers) {
        const eng::Color c = m.tag == Tags::TAG_JUMPAD ? eng::Color::yellow : eng::Color::magenta;
        const eng::Vector3 p = m.position;
        eng::Debug::DrawLine(p + eng::Vector3(-1, 0, -1), p + eng::Vector3(1, 0, 1), c);
        eng::Debug::DrawLine(p + eng::Vector3(-1, 0, 1), p + eng::Vector3(1, 0, -1), c);
        eng::Debug::DrawLine(p, p + eng::Vector3(0, 3, 0), c);
    }
}
