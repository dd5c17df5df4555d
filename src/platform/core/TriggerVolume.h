#pragma once

#include <cstdint>

#include "platform/core/Math.h"

// The trigger world's own record of one volume, shared by its parts: the grid of still volumes
// (TriggerGrid), the sweep over moving ones (TriggerSweep) and the contact list with its
// dispatch (TriggerContacts). Nothing outside the trigger world reads it.
namespace eng {

class Collider;
class Rigidbody;
class Transform;

struct TriggerAabb {
    Vector3 min{0, 0, 0};
    Vector3 max{0, 0, 0};

    bool Overlaps(const TriggerAabb& o) const {
        for (int k = 0; k < 3; ++k)
            if (min[k] > o.max[k] || o.min[k] > max[k]) return false;
        return true;
    }
};

struct TriggerVolume {
    // Read by every candidate test: kept together at the front.
    TriggerAabb bounds;
    uint32_t stamp = 0;  // the grid's mark: already a candidate of the current query
    bool valid = false;  // finite world shape
    bool dynamic = false;
    const Rigidbody* body = nullptr;
    Collider* collider = nullptr;  // null while the slot is free
    // World shape: sphere (center, radius) or box (center, axes, half extents).
    Vector3 center{0, 0, 0};
    float radius = 0;
    Vector3 half{0, 0, 0};
    Vector3 axes[3];
    const Transform* transform = nullptr;
    uint64_t version = 0;  // transform version the world shape was computed at
    uint32_t generation = 1;
    uint32_t listIndex = 0;
    bool placed = false;  // classified and in the static or dynamic list
    // Still volumes: their place in the grid, and the next still volume on the same transform.
    bool oversized = false;
    bool inGrid = false;
    int cellMin[3] = {0, 0, 0};
    int cellMax[3] = {0, 0, 0};
    uint32_t watch = 0;            // the world's entry for its transform
    uint32_t nextOnTransform = 0;  // the still volumes on one transform form a list
    // Moving volumes: the transform version and the pass of the last grid query. A volume that
    // has not moved since, among cells where nothing changed, keeps its contacts.
    uint64_t queriedVersion = 0;
    uint64_t queriedPass = 0;
    uint64_t reusedPass = 0;
    uint32_t keptQuery = 0;    // 1 + the grid's entry for the list its queries keep, or 0
    uint64_t sweptPass = 0;    // in this pass's sweep
    uint64_t orderedPass = 0;  // already given its place in this pass's order
};

// A pair of volume slots as one sortable key, the lower slot first.
inline uint64_t TriggerPairKey(uint32_t a, uint32_t b) {
    if (a > b) {
        const uint32_t t = a;
        a = b;
        b = t;
    }
    return (static_cast<uint64_t>(a) << 32) | b;
}
inline uint32_t TriggerPairFirst(uint64_t key) {
    return static_cast<uint32_t>(key >> 32);
}
inline uint32_t TriggerPairSecond(uint64_t key) {
    return static_cast<uint32_t>(key & 0xFFFFFFFFu);
}

}  // namespace eng
