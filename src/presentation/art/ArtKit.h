#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Math.h"
#include "platform/core/render/Material.h"
#include "platform/core/render/Mesh.h"

namespace eng {
class Engine;
class GameObject;
class Text;
}  // namespace eng

// The meshes and materials of the world art of one engine, built once per key and shared by
// every copy: a map with thousands of orbs holds one orb mesh, and everything drawn with the
// shared vertex-coloured material goes into the same few instanced draw calls.
class ArtCache {
public:
    static ArtCache& Of(eng::Engine& engine);
    static ArtCache& Current();

    eng::MeshRef Mesh(const std::string& key, const std::function<eng::MeshRef()>& build);
    eng::MaterialRef Material(const std::string& key,
                              const std::function<eng::MaterialRef()>& build);
    bool HasMesh(const std::string& key) const { return meshes.count(key) != 0; }
    // Nothing is drawn in a headless run: with geometry off, every key is answered with an
    // empty mesh of its name and no builder runs. The objects, renderers and materials are made
    // as ever, so a scene is put together (and plays) exactly as it would with its looks.
    void SetGeometry(bool on) { geometry = on; }
    bool Geometry() const { return geometry; }
    size_t MeshCount() const { return meshes.size(); }
    // For meshes that come in sets of which only a few are shown at a time (the runners: one on
    // the road, one in the shop, out of dozens a player may own): marks the set `group` of
    // `family` as just used and forgets the meshes `keysOf` lists for the sets beyond the `keep`
    // used most recently. Models still drawing a forgotten mesh keep it; it is built again when
    // next asked for.
    void KeepRecent(const std::string& family, const std::string& group, size_t keep,
                    const std::function<std::vector<std::string>(const std::string&)>& keysOf);
    std::vector<std::string> MeshKeys() const;
    // Lets go of those of `keys` that nothing but the cache holds any more, so that models
    // built for one picture do not stay for the whole run, here and on the GPU; a later use
    // builds them again. Returns how many went.
    size_t ReleaseUnused(const std::vector<std::string>& keys);

    // Lit, white: the colours are in the meshes' vertices.
    eng::MaterialRef Lit();
    // Unlit and out of the fog: signs and glows that must read from far away.
    eng::MaterialRef Glow();
    // A see-through tint, shared by key.
    eng::MaterialRef Tinted(const std::string& key, eng::Color color);

private:
    std::unordered_map<std::string, eng::MeshRef> meshes;
    std::unordered_map<std::string, eng::MaterialRef> materials;
    // Per family, its sets most recently used first.
    std::unordered_map<std::string, std::vector<std::string>> recent;
    bool geometry = true;
};

// Collects coloured primitives into one mesh (one draw per part instead of one per primitive).
class MeshBuilder {
public:
    // Adds `shape` painted `color`, scaled, then turned (Euler degrees), then moved.
    MeshBuilder& Add(const eng::MeshRef& shape, eng::Color color,
                     eng::Vector3 position = eng::Vec3::zero, eng::Vector3 euler = eng::Vec3::zero,
                     eng::Vector3 scale = eng::Vec3::one);
    MeshBuilder& AddMesh(const eng::Mesh& shape, eng::Color color, const eng::Matrix4& transform);
    bool Empty() const { return mesh.positions.empty(); }
    eng::MeshRef Build(std::string name);

private:
    eng::Mesh mesh;
};

// Unit primitives every art builder draws from (low-poly on purpose: flat, readable shapes).
namespace ArtShapes {
eng::MeshRef Cube();      // 1 × 1 × 1
eng::MeshRef SoftCube();  // 1 × 1 × 1, rounded edges
eng::MeshRef Ball();      // diameter 1
eng::MeshRef LowBall();   // diameter 1, few faces (gems, rocks)
eng::MeshRef Tube();      // diameter 1, height 1, along y
eng::MeshRef Pill();      // diameter 1, height 2, along y
eng::MeshRef Cone();      // base diameter 1 at y = -0.5, tip at y = +0.5
eng::MeshRef Ring();      // flat ring in x-z, outer diameter 1, inner 0.7, height 0.1
eng::MeshRef Arrow();     // flat chevron in x-z pointing +z, 1 × 1, 0.1 thick
eng::MeshRef Gem();       // LowBall with flat-lit facets
eng::MeshRef Block();     // Cube with flat-lit facets and bevelled edges
// A copy whose every triangle has its own vertices and face normal (the flat-shaded look).
eng::MeshRef Faceted(const eng::Mesh& mesh);
}  // namespace ArtShapes

// Scene helpers shared by the art builders.
namespace ArtParts {
// A child node drawing `mesh` with `material` (the shared lit one when null).
eng::GameObject* Add(eng::GameObject& parent, const std::string& name, eng::MeshRef mesh,
                     eng::MaterialRef material = nullptr, eng::Vector3 position = eng::Vec3::zero,
                     eng::Vector3 euler = eng::Vec3::zero);
// An empty child node (a joint that animation turns).
eng::GameObject* Joint(eng::GameObject& parent, const std::string& name, eng::Vector3 position);
// A world-space label: `height` world units tall text, centred at `position`, facing -z of the
// parent (towards a camera behind the road) or the camera itself when `faceCamera`.
eng::Text* Label(eng::GameObject& parent, const std::string& name, const std::string& text,
                 eng::Vector3 position, float height, eng::Color color, bool faceCamera = false);
// Removes every art child a previous Dress call left under `root` (by the art node prefix), so
// dressing again replaces the look instead of stacking a second one.
void ClearArt(eng::GameObject& root);
// Art nodes are named with this prefix.
inline constexpr const char* kPrefix = "Art ";
}  // namespace ArtParts
