/*
 * Shares the meshes and materials that world art is made of and turns them into scene nodes. A
 * shape function asks the current engine's ArtCache for its key, and the builder runs only when
 * that key is not held, so callers get pointers to one common mesh and an edit through one shows
 * in the others. MeshBuilder copies such shapes, tinted and transformed, into a new mesh, which
 * ArtParts::Add hangs on a prefixed child node. ClearArt later finds art by that prefix, so a
 * child named otherwise stays.
 */
#include "presentation/art/ArtKit.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/render/FaceCamera.h"
#include "platform/core/render/MeshRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

// The cache is registered as a service of the engine on first use, so two engines never share
// meshes or materials, and later calls find the same instance.
ArtCache& ArtCache::Of(eng::Engine& engine) {
    if (ArtCache* existing = engine.Services().Get<ArtCache>()) return *existing;
    auto made = std::make_shared<ArtCache>();
    engine.Services().Set<ArtCache>(made);
    return *made;
}

ArtCache& ArtCache::Current() {
    return Of(eng::Engine::Current());
}

// A hit returns without looking at `build`, so the key has to name everything the builder's result
// depends on. A builder that returns null leaves an empty mesh under the key, and it is not asked
// again while that entry stays.
eng::MeshRef ArtCache::Mesh(const std::string& key, const std::function<eng::MeshRef()>& build) {
    auto it = meshes.find(key);
    if (it != meshes.end()) return it->second;
    // The switch is read only on a miss: an empty mesh stored while geometry is off is still
    // returned after it is turned on, until its key is dropped.
    eng::MeshRef made = geometry ? build() : nullptr;
    if (!made) made = std::make_shared<eng::Mesh>();
    if (made->name.empty()) made->name = key;
    made->CompleteAttributes();
    // The map is touched again only after the builder has run, because a builder may ask this
    // cache for other meshes and so rehash it, which would make `it` invalid.
    meshes.emplace(key, made);
    return made;
}

// With keep = 2 and an order of B, A, marking C gives C, B, A; the meshes listed for A are then
// erased and A leaves the list.
void ArtCache::KeepRecent(
    const std::string& family, const std::string& group, size_t keep,
    const std::function<std::vector<std::string>(const std::string&)>& keysOf) {
    std::vector<std::string>& order = recent[family];
    // Removing the old entry before inserting at the front keeps a group in the list once. A
    // second copy would take up a place and could later evict meshes of a group still in use.
    std::erase(order, group);
    order.insert(order.begin(), group);
    // The floor of 1 means the group just marked survives even when `keep` is 0.
    while (order.size() > std::max<size_t>(keep, 1)) {
        // The group name is read from the back of the list, so its keys must be fetched before
        // pop_back destroys it.
        for (const std::string& key : keysOf(order.back())) meshes.erase(key);
        order.pop_back();
    }
}

std::vector<std::string> ArtCache::MeshKeys() const {
    std::vector<std::string> keys;
    keys.reserve(meshes.size());
    for (const auto& [key, mesh] : meshes) keys.push_back(key);
    return keys;
}

// Keys that are not in the cache are passed over and not counted, so the list may be out of date
// or hold duplicates.
size_t ArtCache::ReleaseUnused(const std::vector<std::string>& keys) {
    size_t released = 0;
    for (const std::string& key : keys) {
        auto it = meshes.find(key);
        // A count of 1 is the map's own reference; anything higher means a renderer or other
        // holder still has the mesh, and dropping it here would lead to a second copy at the next
        // request.
        if (it == meshes.end() || it->second.use_count() > 1) continue;
        meshes.erase(it);
        ++released;
    }
    return released;
}

// Unlike Mesh, this ignores the geometry switch and stores the builder's result as it comes,
// without replacing a null.
eng::MaterialRef ArtCache::Material(const std::string& key,
                                    const std::function<eng::MaterialRef()>& build) {
    auto it = materials.find(key);
    if (it != materials.end()) return it->second;
    eng::MaterialRef made = build();
    materials.emplace(key, made);
    return made;
}

eng::MaterialRef ArtCache::Lit() {
    return Material("art_lit", [] { return eng::Material::Create("art_lit", eng::Color::white); });
}

eng::MaterialRef ArtCache::Glow() {
    return Material("art_glow", [] {
        auto m = eng::Material::Create("art_glow", eng::Color::white, false, true);
        m->ignoreFog = true;
        return m;
    });
}

// The colour counts only when the key is first used: asking for the same key with another colour
// returns the first material. An alpha of 0.5 passes true as the third argument of Create, an
// alpha of 1 passes false.
eng::MaterialRef ArtCache::Tinted(const std::string& key, eng::Color color) {
    return Material("art_tint_" + key, [&] {
        return eng::Material::Create("art_tint_" + key, color, color.a < 1.0f, false);
    });
}

MeshBuilder& MeshBuilder::Add(const eng::MeshRef& shape, eng::Color color, eng::Vector3 position,
                              eng::Vector3 euler, eng::Vector3 scale) {
    if (!shape) return *this;
    // The rightmost matrix acts first. With no rotation, a scale of 2 and a position of (0, 1, 0),
    // the point (0, 0.5, 0) goes to (0, 1, 0) and then to (0, 2, 0); in another order the offset
    // would be scaled or turned too.
    eng::Matrix4 m = glm::translate(eng::Matrix4(1.0f), position) *
                     glm::mat4_cast(eng::EulerToQuaternion(euler)) *
                     glm::scale(eng::Matrix4(1.0f), scale);
    return AddMesh(*shape, color, m);
}

MeshBuilder& MeshBuilder::AddMesh(const eng::Mesh& shape, eng::Color color,
                                  const eng::Matrix4& transform) {
    // Taken before Append so that the tint reaches only the vertices added by this call; starting
    // from 0 would multiply the earlier parts again.
    const size_t first = mesh.positions.size();
    mesh.Append(shape, transform);
    // Colours multiply, so a shape that already carries its own vertex colours keeps its pattern
    // under the tint.
    for (size_t i = first; i < mesh.colors.size(); ++i) mesh.colors[i] = mesh.colors[i] * color;
    return *this;
}

// Hands over the collected geometry and leaves the builder empty, so the same builder can go on to
// the next part.
eng::MeshRef MeshBuilder::Build(std::string name) {
    auto out = std::make_shared<eng::Mesh>(std::move(mesh));
    out->name = std::move(name);
    out->CompleteAttributes();
    out->MarkChanged();
    // A moved-from mesh has no guaranteed contents, so a fresh one is assigned before anything
    // else is added.
    mesh = eng::Mesh();
    return out;
}

namespace ArtShapes {

namespace {

// The prefix keeps these keys apart from those other callers pass to the same cache: "cube" is
// stored as "shape_cube".
eng::MeshRef Cached(const char* key, const std::function<eng::MeshRef()>& build) {
    return ArtCache::Current().Mesh(std::string("shape_") + key, build);
}

// A flat outline extruded `depth` thick and laid down in x-z (y up), so that flat road marks
// are drawn with the same builder as the glyphs.
eng::MeshRef FlatOutline(const std::vector<eng::Vector2>& outline, float depth) {
    eng::MeshRef m = eng::Mesh::ExtrudeOutline({outline}, depth);
    // A quarter turn about x takes the outline's y to the road's forward (+z) and its
    // extrusion axis to up; a proper rotation keeps every face pointing outwards.
    auto laid = std::make_shared<eng::Mesh>();
    // The turn maps (x, y, z) to (x, -z, y), so the arrow's tip at outline point (0, 0.4) ends up
    // at z = 0.4.
    laid->Append(*m, glm::rotate(eng::Matrix4(1.0f), eng::kPi * 0.5f, eng::Vector3(1, 0, 0)));
    return laid;
}

}  // namespace

eng::MeshRef Cube() {
    return Cached("cube", [] { return eng::Mesh::Box({1, 1, 1}); });
}
eng::MeshRef SoftCube() {
    return Cached("softcube", [] { return eng::Mesh::RoundedBox({1, 1, 1}, 0.18f, 2); });
}
eng::MeshRef Ball() {
    return Cached("ball", [] { return eng::Mesh::Sphere(0.5f, 18, 12); });
}
eng::MeshRef LowBall() {
    return Cached("lowball", [] { return eng::Mesh::Sphere(0.5f, 7, 5); });
}
eng::MeshRef Tube() {
    return Cached("tube", [] { return eng::Mesh::Cylinder(0.5f, 1.0f, 16); });
}
eng::MeshRef Pill() {
    return Cached("pill", [] { return eng::Mesh::Capsule(0.5f, 2.0f, 12, 4); });
}

// Each of the 14 facets adds six vertices, three for its side and three for its slice of the base,
// which makes 84 vertices and 84 indices.
eng::MeshRef Cone() {
    return Cached("cone", [] {
        auto m = std::make_shared<eng::Mesh>();
        const int n = 14;
        for (int i = 0; i < n; ++i) {
            const float a0 = 2.0f * eng::kPi * static_cast<float>(i) / n;
            const float a1 = 2.0f * eng::kPi * static_cast<float>(i + 1) / n;
            const eng::Vector3 p0(0.5f * std::sin(a0), -0.5f, 0.5f * std::cos(a0));
            const eng::Vector3 p1(0.5f * std::sin(a1), -0.5f, 0.5f * std::cos(a1));
            const eng::Vector3 tip(0, 0.5f, 0);
            const auto base = static_cast<uint32_t>(m->positions.size());
            // Side (own vertices, so every facet is flat-lit) and base.
            m->positions.insert(m->positions.end(),
                                {p0, p1, tip, p1, p0, eng::Vector3(0, -0.5f, 0)});
            // p0, p1, tip run counter-clockwise seen from outside, so this cross product points
            // outwards. The indices below swap the last two corners to get the clockwise winding
            // while the normal stays as it is.
            const eng::Vector3 side = glm::normalize(glm::cross(p1 - p0, tip - p0));
            m->normals.insert(m->normals.end(), {side, side, side, eng::Vec3::down, eng::Vec3::down,
                                                 eng::Vec3::down});
            // Clockwise seen from outside, like every other mesh of ours.
            m->indices.insert(m->indices.end(),
                              {base, base + 2, base + 1, base + 3, base + 5, base + 4});
        }
        return m;
    });
}

eng::MeshRef Ring() {
    return Cached("ring", [] {
        std::vector<eng::Vector2> outer, inner;
        const int n = 24;
        for (int i = 0; i < n; ++i) {
            const float a = 2.0f * eng::kPi * static_cast<float>(i) / n;
            outer.emplace_back(0.5f * std::cos(a), 0.5f * std::sin(a));
            // The negated angle reverses the direction: at i = 6 the outer point is (0, 0.5) and
            // the inner one (0, -0.35).
            inner.emplace_back(0.35f * std::cos(-a), 0.35f * std::sin(-a));
        }
        // The extruder winds side walls right only for a counter-clockwise outline with
        // clockwise holes, so the hole runs the other way round.
        eng::MeshRef flat = eng::Mesh::ExtrudeOutline({outer, inner}, 0.1f);
        auto m = std::make_shared<eng::Mesh>();
        m->Append(*flat, glm::rotate(eng::Matrix4(1.0f), eng::kPi * 0.5f, eng::Vector3(1, 0, 0)));
        return m;
    });
}

eng::MeshRef Arrow() {
    return Cached("arrow", [] {
        // Counter-clockwise, as the extruder wants its outlines.
        return FlatOutline({{-0.5f, -0.1f},
                            {-0.5f, -0.5f},
                            {0.0f, 0.0f},
                            {0.5f, -0.5f},
                            {0.5f, -0.1f},
                            {0.0f, 0.4f}},
                           0.1f);
    });
}

// Reads the source without changing it, so a shared mesh can be passed in. Every index triple must
// point at existing positions; only uvs and colours may be shorter than the positions.
eng::MeshRef Faceted(const eng::Mesh& mesh) {
    auto out = std::make_shared<eng::Mesh>();
    out->name = mesh.name;
    // Written as i + 2 < size because size - 2 would wrap around for an empty index list; one or
    // two leftover indices are ignored.
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const eng::Vector3 a = mesh.positions[mesh.indices[i]];
        const eng::Vector3 b = mesh.positions[mesh.indices[i + 1]];
        const eng::Vector3 c = mesh.positions[mesh.indices[i + 2]];
        const eng::Vector3 cross = glm::cross(b - a, c - a);
        const float area = glm::length(cross);
        // The length is twice the triangle's area. Right-angled legs of 0.00001 give about 1e-10
        // and are skipped, since dividing by a length of zero would put NaN into the normals.
        if (area < 1e-9f) continue;
        // Our meshes wind clockwise seen from outside (the renderer's front faces), so the
        // outward normal is the reverse of the counter-clockwise cross product.
        const eng::Vector3 n = -cross / area;
        for (uint32_t k = 0; k < 3; ++k) {
            const uint32_t src = mesh.indices[i + k];
            out->positions.push_back(mesh.positions[src]);
            out->normals.push_back(n);
            out->uvs.push_back(src < mesh.uvs.size() ? mesh.uvs[src] : eng::Vector2(0.0f));
            out->colors.push_back(src < mesh.colors.size() ? mesh.colors[src] : eng::Color::white);
            // Refers to the position pushed in this same pass, so it has to come after that push.
            out->indices.push_back(static_cast<uint32_t>(out->positions.size() - 1));
        }
    }
    return out;
}

eng::MeshRef Gem() {
    return Cached("gem", [] { return Faceted(*eng::Mesh::Sphere(0.5f, 7, 5)); });
}
eng::MeshRef Block() {
    return Cached("block", [] { return eng::Mesh::RoundedBox({1, 1, 1}, 0.08f, 1); });
}

}  // namespace ArtShapes

namespace ArtParts {

eng::GameObject* Add(eng::GameObject& parent, const std::string& name, eng::MeshRef mesh,
                     eng::MaterialRef material, eng::Vector3 position, eng::Vector3 euler) {
    eng::GameObject* o = parent.GetEngine().CreateGameObject(kPrefix + name, parent.transform());
    o->transform()->SetLocalPosition(position);
    // Zero angles are skipped, leaving the rotation the new node was created with.
    if (euler != eng::Vec3::zero) o->transform()->SetLocalEulerAngles(euler);
    // Taken from the parent's own engine, not the current one, so the node shares the material of
    // the scene it belongs to.
    if (!material) material = ArtCache::Of(parent.GetEngine()).Lit();
    o->AddComponent<eng::MeshRenderer>(std::move(mesh), std::move(material));
    return o;
}

eng::GameObject* Joint(eng::GameObject& parent, const std::string& name, eng::Vector3 position) {
    eng::GameObject* o = parent.GetEngine().CreateGameObject(kPrefix + name, parent.transform());
    o->transform()->SetLocalPosition(position);
    return o;
}

eng::Text* Label(eng::GameObject& parent, const std::string& name, const std::string& text,
                 eng::Vector3 position, float height, eng::Color color, bool faceCamera) {
    // Canvas units per world unit: a 100-unit font is `height` world units tall.
    constexpr float kFont = 100.0f;
    // A height of 0.5 gives a scale of 0.005, which turns the 400 by 140 unit canvas into 2 by 0.7
    // world units.
    const float scale = height / kFont;
    eng::GameObject* o = parent.GetEngine().CreateGameObject(kPrefix + name, parent.transform());
    auto* canvas = o->AddComponent<eng::Canvas>();
    canvas->renderMode = eng::RenderMode::WorldSpace;
    canvas->GetRectTransform()->SetSizeDelta({kFont * 4.0f, kFont * 1.4f});
    // Placed once it is a world canvas (a new canvas starts as a screen one).
    o->transform()->SetLocalPosition(position);
    o->transform()->SetLocalScale(eng::Vector3(scale));
    if (faceCamera) o->AddComponent<eng::FaceCamera>()->keepUpright = true;
    eng::GameObject* textObject = parent.GetEngine().CreateGameObject("Text", o->transform());
    auto* rect = textObject->AddComponent<eng::RectTransform>();
    // Anchors in opposite corners with a size delta of zero stretch the text over the whole
    // canvas, so centring it there centres it on `position`.
    rect->SetAnchors({0, 0}, {1, 1});
    rect->SetSizeDelta({0, 0});
    auto* t = textObject->AddComponent<eng::Text>();
    t->text = text;
    t->font = "bold";
    t->fontSize = kFont;
    t->color = color;
    t->alignment = eng::TextAnchor::MiddleCenter;
    // Text wider than the four-height canvas runs on past its edge and is neither wrapped nor cut.
    t->horizontalOverflow = eng::HorizontalWrapMode::Overflow;
    t->verticalOverflow = eng::VerticalWrapMode::Overflow;
    t->raycastTarget = false;
    return t;
}

void ClearArt(eng::GameObject& root) {
    const std::string prefix = kPrefix;
    // Matches are gathered first and changed afterwards, so the child list is not altered while it
    // is being walked. Only direct children of `root` are tested.
    std::vector<eng::GameObject*> old;
    for (eng::Transform* child : root.transform()->Children())
        if (child->gameObject()->GetName().rfind(prefix, 0) == 0)
            old.push_back(child->gameObject());
    for (eng::GameObject* o : old) {
        // Off at once so the old look is never drawn beside the new one; gone at the frame's end.
        o->SetActive(false);
        // The node still exists until the frame ends; the new name no longer begins with the
        // prefix, so a second ClearArt in the same frame passes it by.
        o->SetName("Removed art");
        root.GetEngine().Destroy(o);
    }
}

}  // namespace ArtParts
