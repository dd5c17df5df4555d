#pragma once

#include <cstdint>
#include <limits>
#include <unordered_map>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace eng {
class Camera;
class GameObject;
class Transform;
}  // namespace eng

// Keeps the per-frame work of a map's items to the stretch of road around the player.
//
// Every per-frame hook of a road item is there for what the player sees or touches: glass and
// label fades by distance, labels turned to the camera, spinning and swinging models, rolling
// balls. None of it changes anything that matters out past the far plane, and a long road holds
// thousands of items, so the items out of reach are made dormant: their components miss their
// Update and LateUpdate (Component::SetDormant) and the tweens the item owns bank their time
// (GameObject::SetDormant: a waiting enemy ball creeps along its curve at a crawl, and takes
// the whole creep in one step when it wakes). Volumes and routines go on. Each item is filed
// once, by where it stands when first seen, in a grid of square cells on the ground; the cells
// of a square over what the main camera can see, out to its far plane (plus a margin for items
// that move), are awake. Without a camera the view is taken from the player's ball along the
// rig's heading; with neither, everything runs.
class RoadItemReach : public eng::Component {
public:
    // Side of a grid cell, in units.
    static constexpr float kCellSize = 32.0f;
    // Added to the far plane: what an item may move from where it was filed, and the radius of
    // the largest item, so nothing wakes up inside the view.
    static constexpr float kMargin = 40.0f;
    // In a scene without a camera, the view of the game camera's defaults from the ball.
    static constexpr float kReachWithoutCamera = 180.0f;
    static constexpr float kFieldOfViewWithoutCamera = 60.0f;

    // Files `item` and everything under it (once per item).
    void Track(eng::GameObject& item);
    // Files every child of `parent` as an item of its own.
    void TrackChildren(const eng::Transform& parent);

    void Update() override;
    void OnDestroy() override;

    // How many filed components sleep now (for tests and benchmarks).
    size_t DormantCount() const;
    size_t TrackedCount() const { return entries.size(); }

    // The tangent of half the last field of view placed (no field of view matches the NaN it
    // starts with).
    struct ViewSpread {
        float fov = std::numeric_limits<float>::quiet_NaN();
        float tangent = 0.0f;
    };

private:
    struct Entry {
        eng::Ref<eng::GameObject> item;
        std::vector<eng::Ref<eng::GameObject>> objects;  // the item and all under it (tween owners)
        std::vector<eng::Ref<eng::Component>> hooked;    // its components with frame hooks
        bool filed = false;
    };
    struct Square {
        int x0 = 0, z0 = 0, x1 = -1, z1 = -1;  // inclusive; empty when x1 < x0
        bool Contains(int x, int z) const { return x >= x0 && x <= x1 && z >= z0 && z <= z1; }
        int64_t Area() const {
            return x1 < x0 || z1 < z0 ? 0 : (int64_t(x1) - x0 + 1) * (int64_t(z1) - z0 + 1);
        }
        bool operator==(const Square&) const = default;
    };

    void FilePending();
    void SetCell(int x, int z, bool sleep);
    void SetAll(bool sleep);
    static void SetEntry(Entry& entry, bool sleep);
    static void Collect(eng::Transform& node, Entry& entry);
    static int64_t Key(int x, int z) {
        return (static_cast<int64_t>(x) << 32) ^ static_cast<uint32_t>(z);
    }
    bool FindCenter(eng::Vector3& center, float& reach);

    std::vector<Entry> entries;
    std::vector<size_t> pending;  // entries not filed into a cell yet
    std::unordered_map<int64_t, std::vector<size_t>> cells;
    Square awake;                 // cells awake now, when `everythingAwake` is false
    bool everythingAwake = true;  // the state of a component that was never made dormant
    eng::Ref<eng::Camera> camera;
    ViewSpread spread;
};
