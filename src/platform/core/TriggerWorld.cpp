#include "platform/core/TriggerWorld.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/Collider.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace eng {

namespace {

// Cell coordinates are packed 21 bits per axis into one key.
constexpr int kCellLimit = (1 << 20) - 1;
constexpr int64_t kCellBias = 1 << 20;
// A static volume spanning more cells than this is tested against every dynamic volume instead.
constexpr int64_t kMaxCellsPerVolume = 64;
// A dynamic volume spanning more cells than this scans the static list instead of the grid.
constexpr int64_t kMaxCellsPerQuery = 512;
// Cells per block side, as a shift: blocks of 16 × 16 × 16 cells.
constexpr int kBlockShift = 4;
// End of a transform's list of still volumes.
constexpr uint32_t kNoVolume = ~uint32_t{0};

uint64_t PairKey(uint32_t a, uint32_t b) {
    if (a > b) std::swap(a, b);
    return (static_cast<uint64_t>(a) << 32) | b;
}
uint32_t PairFirst(uint64_t key) {
    return static_cast<uint32_t>(key >> 32);
}
uint32_t PairSecond(uint64_t key) {
    return static_cast<uint32_t>(key & 0xFFFFFFFFu);
}

uint64_t CellKey(int x, int y, int z) {
    return (static_cast<uint64_t>(x + kCellBias) << 42) |
           (static_cast<uint64_t>(y + kCellBias) << 21) | static_cast<uint64_t>(z + kCellBias);
}

int CellOf(float coordinate, float inverseSize) {
    const float f = std::floor(coordinate * inverseSize);
    if (f < -kCellLimit) return -kCellLimit;
    if (f > kCellLimit) return kCellLimit;
    return static_cast<int>(f);
}

bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool Doomed(const Collider& c) {
    return c.IsDestroying() || c.gameObject()->IsDestroying();
}

float Dot(const Vector3& a, const Vector3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

}  // namespace

TriggerWorld::TriggerWorld() = default;

TriggerWorld::~TriggerWorld() {
    for (Volume& v : volumes)
        if (v.collider) v.collider->world = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Membership

void TriggerWorld::QueueMoved(const Transform* transform) {
    transform->queuedAsMoved = true;
    movedStill.push_back(transform);
}

void TriggerWorld::UnqueueMoved(const Transform* transform) {
    if (!transform->queuedAsMoved) return;
    transform->queuedAsMoved = false;
    auto it = std::find(movedStill.begin(), movedStill.end(), transform);
    if (it != movedStill.end()) {
        *it = movedStill.back();
        movedStill.pop_back();
    }
}

void TriggerWorld::Add(Collider* collider) {
    uint32_t index;
    if (!freeSlots.empty()) {
        index = freeSlots.back();
        freeSlots.pop_back();
    } else {
        index = static_cast<uint32_t>(volumes.size());
        volumes.emplace_back();
    }
    Volume& v = volumes[index];
    const uint32_t generation = v.generation;
    v = Volume{};
    v.generation = generation;
    v.collider = collider;
    v.transform = collider->transform();
    collider->world = this;
    collider->volume = index;
    ++liveVolumes;
    // Placed at the next pass, so that a template finishing its build is seen whole.
    pending.push_back(index);
}

void TriggerWorld::Remove(Collider* collider) {
    const uint32_t index = collider->volume;
    Volume& v = volumes[index];
    if (v.placed) Unplace(index);
    // No exit on either side: the contacts simply end.
    contacts.erase(std::remove_if(contacts.begin(), contacts.end(),
                                  [index](uint64_t key) {
                                      return PairFirst(key) == index || PairSecond(key) == index;
                                  }),
                   contacts.end());
    v.collider = nullptr;
    v.transform = nullptr;
    v.body = nullptr;
    if (++v.generation == 0) v.generation = 1;
    freeSlots.push_back(index);
    collider->world = nullptr;
    --liveVolumes;
}

void TriggerWorld::ShapeChanged(Collider* collider) {
    // A version no transform ever has makes the next pass compute the shape again.
    Volume& v = volumes[collider->volume];
    v.version = 0;
    if (v.placed && !v.dynamic && !v.transform->queuedAsMoved) QueueMoved(v.transform);
}

void TriggerWorld::BodyChanged(Rigidbody* body) {
    for (Collider* c : body->gameObject()->GetComponentsInChildren<Collider>(true))
        if (c->world == this) reclassify.emplace_back(c->volume, volumes[c->volume].generation);
}

bool TriggerWorld::Alive(uint32_t index, uint32_t generation) const {
    return index < volumes.size() && volumes[index].collider &&
           volumes[index].generation == generation;
}

bool TriggerWorld::AreTouching(const Collider& a, const Collider& b) const {
    if (a.world != this || b.world != this) return false;
    return std::binary_search(contacts.begin(), contacts.end(), PairKey(a.volume, b.volume));
}

// ---------------------------------------------------------------------------------------------
// Static and dynamic lists, grid

void TriggerWorld::Place(uint32_t index) {
    Volume& v = volumes[index];
    v.body = v.collider->AttachedRigidbody();
    v.dynamic = v.body != nullptr;
    v.queriedVersion = 0;  // a fresh start on either side: its contacts are found anew
    UpdateShape(v);
    auto& list = v.dynamic ? dynamics : statics;
    v.listIndex = static_cast<uint32_t>(list.size());
    list.push_back(index);
    if (!v.dynamic) {
        v.nextOnTransform =
            v.transform->stillVolumes == 0 ? kNoVolume : v.transform->firstStillVolume;
        v.transform->firstStillVolume = index;
        ++v.transform->stillVolumes;
    }
    v.placed = true;
    if (!v.dynamic && cellSize > 0) GridInsert(index);
}

void TriggerWorld::Unplace(uint32_t index) {
    Volume& v = volumes[index];
    if (v.inGrid) GridRemove(index);
    auto& list = v.dynamic ? dynamics : statics;
    const uint32_t last = list.back();
    list[v.listIndex] = last;
    volumes[last].listIndex = v.listIndex;
    list.pop_back();
    if (!v.dynamic) {
        // Out of its transform's list.
        if (v.transform->firstStillVolume == index) {
            v.transform->firstStillVolume = v.nextOnTransform;
        } else {
            for (uint32_t at = v.transform->firstStillVolume; at != kNoVolume;
                 at = volumes[at].nextOnTransform)
                if (volumes[at].nextOnTransform == index) {
                    volumes[at].nextOnTransform = v.nextOnTransform;
                    break;
                }
        }
        if (--v.transform->stillVolumes == 0) UnqueueMoved(v.transform);
    }
    v.placed = false;
}

void TriggerWorld::Reclassify(uint32_t index) {
    Volume& v = volumes[index];
    const Rigidbody* body = v.collider->AttachedRigidbody();
    if ((body != nullptr) != v.dynamic) {
        Unplace(index);
        Place(index);
    } else {
        v.body = body;
    }
}

void TriggerWorld::UpdateShape(Volume& v) {
    const Transform& t = *v.transform;
    const Collider& c = *v.collider;
    v.version = t.WorldVersion();
    v.center = t.TransformPoint(c.GetCenter());
    const Vector3 scale = glm::abs(t.GetLossyScale());
    Vector3 extent;
    if (c.GetShape() == Collider::Shape::Sphere) {
        const float r = static_cast<const SphereCollider&>(c).GetRadius();
        v.radius = std::abs(r) * std::max(scale.x, std::max(scale.y, scale.z));
        extent = Vector3(v.radius);
    } else {
        const Quaternion q = t.GetRotation();
        v.axes[0] = q * Vec3::right;
        v.axes[1] = q * Vec3::up;
        v.axes[2] = q * Vec3::forward;
        v.half = glm::abs(static_cast<const BoxCollider&>(c).GetSize()) * 0.5f * scale;
        extent = glm::abs(v.axes[0]) * v.half.x + glm::abs(v.axes[1]) * v.half.y +
                 glm::abs(v.axes[2]) * v.half.z;
    }
    v.bounds.min = v.center - extent;
    v.bounds.max = v.center + extent;
    v.valid = Finite(v.bounds.min) && Finite(v.bounds.max);
}

void TriggerWorld::GridInsert(uint32_t index) {
    Volume& v = volumes[index];
    if (!v.valid) return;
    const float inv = 1.0f / cellSize;
    for (int k = 0; k < 3; ++k) {
        v.cellMin[k] = CellOf(v.bounds.min[k], inv);
        v.cellMax[k] = CellOf(v.bounds.max[k], inv);
    }
    const int64_t count = int64_t(v.cellMax[0] - v.cellMin[0] + 1) *
                          (v.cellMax[1] - v.cellMin[1] + 1) * (v.cellMax[2] - v.cellMin[2] + 1);
    v.inGrid = true;
    v.oversized = count > kMaxCellsPerVolume;
    if (v.oversized) {
        oversizedStatics.push_back(index);
        oversizedChangedPass = passNumber;
        return;
    }
    MarkBlocks(v.cellMin, v.cellMax);
    const bool first = occupiedHi[0] < occupiedLo[0];
    for (int k = 0; k < 3; ++k) {
        occupiedLo[k] = first ? v.cellMin[k] : std::min(occupiedLo[k], v.cellMin[k]);
        occupiedHi[k] = first ? v.cellMax[k] : std::max(occupiedHi[k], v.cellMax[k]);
    }
    for (int x = v.cellMin[0]; x <= v.cellMax[0]; ++x)
        for (int y = v.cellMin[1]; y <= v.cellMax[1]; ++y)
            for (int z = v.cellMin[2]; z <= v.cellMax[2]; ++z) {
                Cell& cell = cells.Get(CellKey(x, y, z));
                cell.items.push_back(index);
                cell.changedPass = passNumber;
            }
}

void TriggerWorld::MarkBlocks(const int cellMin[3], const int cellMax[3]) {
    for (int x = cellMin[0] >> kBlockShift; x <= cellMax[0] >> kBlockShift; ++x)
        for (int y = cellMin[1] >> kBlockShift; y <= cellMax[1] >> kBlockShift; ++y)
            for (int z = cellMin[2] >> kBlockShift; z <= cellMax[2] >> kBlockShift; ++z)
                blockChanged[CellKey(x, y, z)] = passNumber;
}

bool TriggerWorld::ClampToOccupied(int lo[3], int hi[3]) const {
    for (int k = 0; k < 3; ++k) {
        lo[k] = std::max(lo[k], occupiedLo[k]);
        hi[k] = std::min(hi[k], occupiedHi[k]);
        if (lo[k] > hi[k]) return false;
    }
    return true;
}

void TriggerWorld::MarkCells(const Volume& v) {
    if (v.oversized) {
        oversizedChangedPass = passNumber;
        return;
    }
    MarkBlocks(v.cellMin, v.cellMax);
    for (int x = v.cellMin[0]; x <= v.cellMax[0]; ++x)
        for (int y = v.cellMin[1]; y <= v.cellMax[1]; ++y)
            for (int z = v.cellMin[2]; z <= v.cellMax[2]; ++z)
                cells.Get(CellKey(x, y, z)).changedPass = passNumber;
}

void TriggerWorld::GridRemove(uint32_t index) {
    Volume& v = volumes[index];
    v.inGrid = false;
    if (v.oversized) {
        auto it = std::find(oversizedStatics.begin(), oversizedStatics.end(), index);
        if (it != oversizedStatics.end()) {
            *it = oversizedStatics.back();
            oversizedStatics.pop_back();
        }
        oversizedChangedPass = passNumber;
        return;
    }
    MarkBlocks(v.cellMin, v.cellMax);
    for (int x = v.cellMin[0]; x <= v.cellMax[0]; ++x)
        for (int y = v.cellMin[1]; y <= v.cellMax[1]; ++y)
            for (int z = v.cellMin[2]; z <= v.cellMax[2]; ++z) {
                Cell& cell = cells.Get(CellKey(x, y, z));
                cell.changedPass = passNumber;
                auto& list = cell.items;
                auto at = std::find(list.begin(), list.end(), index);
                if (at != list.end()) {
                    *at = list.back();
                    list.pop_back();
                }
            }
}

size_t TriggerWorld::CellTable::Home(uint64_t key) const {
    return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - bits));
}

const TriggerWorld::Cell* TriggerWorld::CellTable::Find(uint64_t key) const {
    if (slots.empty()) return nullptr;
    const size_t mask = slots.size() - 1;
    for (size_t i = Home(key);; i = (i + 1) & mask) {
        if (slots[i].key == key) return &slots[i].cell;
        if (slots[i].key == kEmpty) return nullptr;
    }
}

TriggerWorld::Cell& TriggerWorld::CellTable::Get(uint64_t key) {
    if ((used + 1) * 2 > slots.size()) Grow();
    const size_t mask = slots.size() - 1;
    for (size_t i = Home(key);; i = (i + 1) & mask) {
        if (slots[i].key == key) return slots[i].cell;
        if (slots[i].key == kEmpty) {
            slots[i].key = key;
            ++used;
            return slots[i].cell;
        }
    }
}

void TriggerWorld::CellTable::Grow() {
    std::vector<Slot> old;
    old.swap(slots);
    size_t live = 0;
    for (const Slot& s : old) live += s.key != kEmpty && !s.cell.items.empty();
    bits = 6;
    while ((size_t{1} << bits) < (live + 1) * 4) ++bits;
    slots.resize(size_t{1} << bits);
    used = 0;
    const size_t mask = slots.size() - 1;
    for (Slot& s : old) {
        if (s.key == kEmpty || s.cell.items.empty()) continue;
        size_t i = Home(s.key);
        while (slots[i].key != kEmpty) i = (i + 1) & mask;
        slots[i].key = s.key;
        slots[i].cell = std::move(s.cell);
        ++used;
    }
    grownPass = ~uint64_t{0};  // stamped with the pass by the world, which knows it
}

void TriggerWorld::CellTable::Clear() {
    slots.clear();
    used = 0;
    bits = 0;
}

void TriggerWorld::GridMove(uint32_t index) {
    Volume& v = volumes[index];
    if (v.inGrid && v.valid && !v.oversized) {
        // Most moves stay inside the same cells: nothing to do then.
        const float inv = 1.0f / cellSize;
        bool same = true;
        for (int k = 0; k < 3 && same; ++k)
            same = CellOf(v.bounds.min[k], inv) == v.cellMin[k] &&
                   CellOf(v.bounds.max[k], inv) == v.cellMax[k];
        if (same) {
            MarkCells(v);
            return;
        }
    }
    if (v.inGrid) GridRemove(index);
    GridInsert(index);
}

void TriggerWorld::RebuildGrid() {
    // Cells about four times the typical volume: most volumes sit in one to eight cells, and a
    // wide volume (the ball's reach for enemy balls) asks few cells.
    std::vector<float> sizes;
    sizes.reserve(statics.size());
    for (uint32_t index : statics) {
        const Volume& v = volumes[index];
        if (!v.valid) continue;
        const Vector3 d = v.bounds.max - v.bounds.min;
        sizes.push_back(std::max(d.x, std::max(d.y, d.z)));
    }
    float typical = 1.0f;
    if (!sizes.empty()) {
        auto mid = sizes.begin() + static_cast<std::ptrdiff_t>(sizes.size() / 2);
        std::nth_element(sizes.begin(), mid, sizes.end());
        if (*mid > 0) typical = *mid;
    }
    cellSize = std::clamp(4.0f * typical, 0.25f, 1024.0f);
    gridRebuiltPass = passNumber;
    cells.Clear();
    blockChanged.clear();
    for (int k = 0; k < 3; ++k) {
        occupiedLo[k] = 0;
        occupiedHi[k] = -1;
    }
    oversizedStatics.clear();
    for (uint32_t index : statics) {
        volumes[index].inGrid = false;
        GridInsert(index);
    }
    gridBuiltFor = statics.size();
}

// ---------------------------------------------------------------------------------------------
// The pass

void TriggerWorld::Pass() {
    // A handler that steps the world again would see half-delivered contacts.
    if (dispatching) return;
    ++passNumber;

    for (uint32_t index : pending)
        if (volumes[index].collider && !volumes[index].placed) Place(index);
    pending.clear();

    for (const auto& [index, generation] : reclassify)
        if (Alive(index, generation) && volumes[index].placed) Reclassify(index);
    reclassify.clear();

    // A Rigidbody that comes or goes is reported through BodyChanged; the only other way a volume
    // changes sides is a change of parent. Walking the ancestors of every moving volume each pass
    // is the dearest part of a busy pass, so it is done only after some parent has changed.
    const uint64_t parentChanges = Transform::ParentChangeCount();
    const bool hierarchyChanged = parentChanges != seenParentChanges;
    seenParentChanges = parentChanges;

    // Static volumes: only those on transforms that told us they moved are placed again (each
    // may hold several). One that came under a Rigidbody by a change of parent becomes dynamic.
    std::vector<uint32_t>& moved = changed;
    moved.clear();
    std::vector<const Transform*>& queued = movedScratch;
    queued.clear();
    queued.swap(movedStill);
    for (const Transform* t : queued) {
        t->queuedAsMoved = false;
        if (t->stillVolumes == 0) continue;
        for (uint32_t index = t->firstStillVolume, next; index != kNoVolume; index = next) {
            Volume& v = volumes[index];
            next = v.nextOnTransform;  // taken first: a reclassified volume leaves the list
            if (t->WorldVersion() == v.version) continue;
            if (hierarchyChanged && v.collider->AttachedRigidbody()) {
                moved.push_back(index);
                continue;
            }
            // A spinning ball's sphere, say, is the same shape after the turn: nothing to place.
            const Vector3 center = v.center, half = v.half, axis0 = v.axes[0], axis1 = v.axes[1];
            const float radius = v.radius;
            const bool wasValid = v.valid;
            UpdateShape(v);
            if (wasValid && v.valid && center == v.center && radius == v.radius && half == v.half &&
                axis0 == v.axes[0] && axis1 == v.axes[1])
                continue;
            if (cellSize > 0) GridMove(index);
        }
    }
    queued.clear();
    for (uint32_t index : moved) Reclassify(index);

    if (!statics.empty() &&
        (cellSize <= 0 || statics.size() >= 2 * std::max<size_t>(gridBuiltFor, 64)))
        RebuildGrid();

    // Dynamic volumes move all the time; one that left its Rigidbody becomes static.
    moved.clear();
    for (uint32_t index : dynamics) {
        Volume& v = volumes[index];
        if (v.transform->WorldVersion() == v.version) continue;
        if (hierarchyChanged) {
            const Rigidbody* body = v.collider->AttachedRigidbody();
            if (!body) {
                moved.push_back(index);
                continue;
            }
            v.body = body;
        }
        UpdateShape(v);
    }
    for (uint32_t index : moved) Reclassify(index);

    FindContacts();

    events.clear();
    size_t i = 0, j = 0;
    while (i < contacts.size() || j < current.size()) {
        if (j == current.size() || (i < contacts.size() && contacts[i] < current[j])) {
            const uint64_t key = contacts[i++];
            const uint32_t a = PairFirst(key), b = PairSecond(key);
            // A volume on its way out ends its contacts without a word.
            if (Doomed(*volumes[a].collider) || Doomed(*volumes[b].collider)) continue;
            events.push_back({a, b, volumes[a].generation, volumes[b].generation, false});
        } else if (i == contacts.size() || current[j] < contacts[i]) {
            const uint64_t key = current[j++];
            const uint32_t a = PairFirst(key), b = PairSecond(key);
            events.push_back({a, b, volumes[a].generation, volumes[b].generation, true});
        } else {
            ++i;
            ++j;
        }
    }
    contacts.swap(current);
    // Exits before enters, so a handler never sees a volume inside two places that exclude each
    // other; each group in volume order.
    std::stable_partition(events.begin(), events.end(), [](const Event& e) { return !e.enter; });

    dispatching = true;
    for (const Event& e : events) Dispatch(e);
    dispatching = false;
}

// ---------------------------------------------------------------------------------------------
// Contacts

namespace {

bool SpheresTouch(const Vector3& a, float ra, const Vector3& b, float rb) {
    const Vector3 d = a - b;
    const float r = ra + rb;
    return Dot(d, d) <= r * r;
}

bool SphereTouchesBox(const Vector3& c, float r, const Vector3& boxCenter, const Vector3 axes[3],
                      const Vector3& half) {
    const Vector3 d = c - boxCenter;
    Vector3 closest = boxCenter;
    for (int i = 0; i < 3; ++i) closest += std::clamp(Dot(d, axes[i]), -half[i], half[i]) * axes[i];
    const Vector3 gap = c - closest;
    return Dot(gap, gap) <= r * r;
}

// Separating-axis test of two oriented boxes: the 3 + 3 face axes and the 9 edge cross products.
bool BoxesTouch(const Vector3& ca, const Vector3 aAxes[3], const Vector3& ha, const Vector3& cb,
                const Vector3 bAxes[3], const Vector3& hb) {
    // Near-parallel edges give near-zero cross products; the epsilon keeps them from
    // reporting a false gap.
    constexpr float kEpsilon = 1e-6f;
    float r[3][3], absR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            r[i][j] = Dot(aAxes[i], bAxes[j]);
            absR[i][j] = std::abs(r[i][j]) + kEpsilon;
        }
    const Vector3 d = cb - ca;
    const float t[3] = {Dot(d, aAxes[0]), Dot(d, aAxes[1]), Dot(d, aAxes[2])};

    for (int i = 0; i < 3; ++i) {
        const float rb = hb[0] * absR[i][0] + hb[1] * absR[i][1] + hb[2] * absR[i][2];
        if (std::abs(t[i]) > ha[i] + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        const float ra = ha[0] * absR[0][j] + ha[1] * absR[1][j] + ha[2] * absR[2][j];
        if (std::abs(t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j]) > ra + hb[j]) return false;
    }
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            const float ra = ha[i1] * absR[i2][j] + ha[i2] * absR[i1][j];
            const float rb = hb[j1] * absR[i][j2] + hb[j2] * absR[i][j1];
            if (std::abs(t[i2] * r[i1][j] - t[i1] * r[i2][j]) > ra + rb) return false;
        }
    }
    return true;
}

}  // namespace

void TriggerWorld::TestPair(uint32_t a, uint32_t b) {
    const Volume& va = volumes[a];
    const Volume& vb = volumes[b];
    for (int k = 0; k < 3; ++k)
        if (va.bounds.min[k] > vb.bounds.max[k] || vb.bounds.min[k] > va.bounds.max[k]) return;
    if (va.dynamic && vb.dynamic && va.body == vb.body) return;
    const Collider& ca = *va.collider;
    const Collider& cb = *vb.collider;
    if (!ca.isTrigger && !cb.isTrigger) return;
    if (Doomed(ca) || Doomed(cb)) return;

    const bool sphereA = ca.GetShape() == Collider::Shape::Sphere;
    const bool sphereB = cb.GetShape() == Collider::Shape::Sphere;
    bool touching;
    if (sphereA && sphereB)
        touching = SpheresTouch(va.center, va.radius, vb.center, vb.radius);
    else if (sphereA)
        touching = SphereTouchesBox(va.center, va.radius, vb.center, vb.axes, vb.half);
    else if (sphereB)
        touching = SphereTouchesBox(vb.center, vb.radius, va.center, va.axes, va.half);
    else
        touching = BoxesTouch(va.center, va.axes, va.half, vb.center, vb.axes, vb.half);
    if (touching) current.push_back(PairKey(a, b));
}

bool TriggerWorld::KeepsContacts(const Volume& v) const {
    if (v.queriedVersion == 0 || v.version != v.queriedVersion) return false;
    if (v.queriedPass < gridRebuiltPass || v.queriedPass < cells.grownPass ||
        v.queriedPass < oversizedChangedPass)
        return false;
    if (Doomed(*v.collider) || cellSize <= 0) return false;
    const float inv = 1.0f / cellSize;
    int lo[3], hi[3];
    for (int k = 0; k < 3; ++k) {
        lo[k] = CellOf(v.bounds.min[k], inv);
        hi[k] = CellOf(v.bounds.max[k], inv);
    }
    if (!ClampToOccupied(lo, hi)) return true;  // no still volume near it was ever filed
    bool blocksStill = true;
    for (int x = lo[0] >> kBlockShift; x <= hi[0] >> kBlockShift && blocksStill; ++x)
        for (int y = lo[1] >> kBlockShift; y <= hi[1] >> kBlockShift && blocksStill; ++y)
            for (int z = lo[2] >> kBlockShift; z <= hi[2] >> kBlockShift && blocksStill; ++z) {
                auto it = blockChanged.find(CellKey(x, y, z));
                if (it != blockChanged.end() && it->second > v.queriedPass) blocksStill = false;
            }
    if (blocksStill) return true;
    for (int x = lo[0]; x <= hi[0]; ++x)
        for (int y = lo[1]; y <= hi[1]; ++y)
            for (int z = lo[2]; z <= hi[2]; ++z) {
                const Cell* cell = cells.Find(CellKey(x, y, z));
                if (cell && cell->changedPass > v.queriedPass) return false;
            }
    return true;
}

void TriggerWorld::FindContacts() {
    current.clear();

    // Dynamic against dynamic: sort and sweep along the axis they are most spread over (a road's
    // balls mostly share one x, and sweeping on it would test every pair).
    sweep.clear();
    Vector3 lowest(std::numeric_limits<float>::max()),
        highest(std::numeric_limits<float>::lowest());
    for (uint32_t index : dynamics) {
        Volume& v = volumes[index];
        if (!v.valid) continue;
        v.sweptPass = passNumber;
        sweep.push_back(index);
        lowest = glm::min(lowest, v.bounds.min);
        highest = glm::max(highest, v.bounds.min);
    }
    const Vector3 spread = highest - lowest;
    const int axis =
        spread.z > spread.x ? (spread.z > spread.y ? 2 : 1) : (spread.x > spread.y ? 0 : 1);
    // The extents on the axis are copied out beside the index, so the sort and the sweep read
    // one small array rather than the volumes. Balls move a little a pass: starting from the
    // last pass's order, an insertion sort has next to nothing to do.
    auto spanOf = [this, axis](uint32_t index) {
        const Aabb& b = volumes[index].bounds;
        const float lo = axis == 0 ? b.min.x : (axis == 1 ? b.min.y : b.min.z);
        const float hi = axis == 0 ? b.max.x : (axis == 1 ? b.max.y : b.max.z);
        return Span{lo, hi, index};
    };
    spans.clear();
    if (axis == sweepAxis)
        for (uint32_t index : sweepOrder) {
            Volume& v = volumes[index];
            if (v.sweptPass != passNumber || v.orderedPass == passNumber) continue;
            v.orderedPass = passNumber;
            spans.push_back(spanOf(index));
        }
    for (uint32_t index : sweep) {
        Volume& v = volumes[index];
        if (v.orderedPass == passNumber) continue;
        v.orderedPass = passNumber;
        spans.push_back(spanOf(index));
    }
    auto before = [](const Span& a, const Span& b) {
        return a.lo < b.lo || (a.lo == b.lo && a.index < b.index);
    };
    if (axis != sweepAxis) {
        std::sort(spans.begin(), spans.end(), before);
    } else {
        for (size_t i = 1; i < spans.size(); ++i) {
            const Span moving = spans[i];
            size_t j = i;
            for (; j > 0 && before(moving, spans[j - 1]); --j) spans[j] = spans[j - 1];
            spans[j] = moving;
        }
    }
    sweepAxis = axis;
    sweepOrder.clear();
    for (const Span& span : spans) sweepOrder.push_back(span.index);
    for (size_t i = 0; i < spans.size(); ++i) {
        const float maxOnAxis = spans[i].hi;
        for (size_t j = i + 1; j < spans.size() && spans[j].lo <= maxOnAxis; ++j)
            TestPair(spans[i].index, spans[j].index);
    }

    // Dynamic against static: the grid, plus the few statics too big for it. A dynamic volume
    // that has not moved since its last query, among cells where nothing was placed, moved or
    // taken out since, keeps the contacts it had (those still standing): balls waiting on a long
    // road cost nothing until they roll.
    if (cells.grownPass == ~uint64_t{0}) cells.grownPass = passNumber;
    bool anyKept = false;
    for (uint32_t d : sweep) {
        Volume& v = volumes[d];
        if (KeepsContacts(v)) {
            v.reusedPass = passNumber;
            anyKept = true;
        }
    }
    if (anyKept)
        for (uint64_t key : contacts) {
            const uint32_t a = PairFirst(key), b = PairSecond(key);
            const Volume& va = volumes[a];
            const Volume& vb = volumes[b];
            if (va.dynamic == vb.dynamic) continue;  // dynamic pairs are swept afresh above
            const Volume& moving = va.dynamic ? va : vb;
            const Volume& still = va.dynamic ? vb : va;
            if (moving.reusedPass != passNumber || !still.placed || !still.valid) continue;
            if (Doomed(*va.collider) || Doomed(*vb.collider)) continue;
            current.push_back(key);
        }
    if (!statics.empty()) {
        const float inv = 1.0f / cellSize;
        for (uint32_t d : sweep) {
            Volume& dv = volumes[d];
            if (dv.reusedPass == passNumber) continue;
            dv.queriedVersion = dv.version;
            dv.queriedPass = passNumber;
            if (++queryStamp == 0) {
                for (Volume& v : volumes) v.stamp = 0;
                queryStamp = 1;
            }
            const Aabb& box = volumes[d].bounds;
            int lo[3], hi[3];
            for (int k = 0; k < 3; ++k) {
                lo[k] = CellOf(box.min[k], inv);
                hi[k] = CellOf(box.max[k], inv);
            }
            const bool inside = ClampToOccupied(lo, hi);
            const int64_t count =
                inside ? int64_t(hi[0] - lo[0] + 1) * (hi[1] - lo[1] + 1) * (hi[2] - lo[2] + 1) : 0;
            if (count > kMaxCellsPerQuery) {
                dv.queriedVersion = 0;  // too big to tell which cells matter: asked every pass
                for (uint32_t s : statics)
                    if (volumes[s].valid) TestPair(d, s);
                continue;
            }
            for (int x = lo[0]; x <= hi[0]; ++x)
                for (int y = lo[1]; y <= hi[1]; ++y)
                    for (int z = lo[2]; z <= hi[2]; ++z) {
                        const Cell* cell = cells.Find(CellKey(x, y, z));
                        if (!cell) continue;
                        for (uint32_t s : cell->items) {
                            Volume& sv = volumes[s];
                            if (sv.stamp == queryStamp) continue;
                            sv.stamp = queryStamp;
                            TestPair(d, s);
                        }
                    }
            for (uint32_t s : oversizedStatics) TestPair(d, s);
        }
    }

    std::sort(current.begin(), current.end());
    current.erase(std::unique(current.begin(), current.end()), current.end());
}

void TriggerWorld::Dispatch(const Event& e) {
    if (!Alive(e.a, e.genA) || !Alive(e.b, e.genB)) return;
    Collider& a = *volumes[e.a].collider;
    Collider& b = *volumes[e.b].collider;
    // Each side: the volume's own object, then the object holding its Rigidbody.
    GameObject* sides[2][2] = {{a.gameObject(), nullptr}, {b.gameObject(), nullptr}};
    if (const Rigidbody* body = a.AttachedRigidbody(); body && body->gameObject() != sides[0][0])
        sides[0][1] = body->gameObject();
    if (const Rigidbody* body = b.AttachedRigidbody(); body && body->gameObject() != sides[1][0])
        sides[1][1] = body->gameObject();
    for (GameObject* go : sides[0]) Notify(go, b, e.enter, e);
    for (GameObject* go : sides[1]) Notify(go, a, e.enter, e);
}

void TriggerWorld::Notify(GameObject* side, Collider& other, bool enter, const Event& e) {
    if (!side) return;
    // Handlers may add components (they wait for the next contact) or take either volume out of
    // the world (the contact then ends here, unreported).
    const size_t count = side->Components().size();
    for (size_t i = 0; i < count && i < side->Components().size(); ++i) {
        if (!Alive(e.a, e.genA) || !Alive(e.b, e.genB) || side->IsDestroying()) return;
        Component* c = side->Components()[i].get();
        if (c->IsDestroying()) continue;
        if (enter)
            c->OnTriggerEnter(other);
        else
            c->OnTriggerExit(other);
    }
}

}  // namespace eng
