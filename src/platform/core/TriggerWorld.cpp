#include "platform/core/TriggerWorld.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Collider.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace eng {

namespace {

// End of a transform's list of still volumes.
constexpr uint32_t kNoVolume = ~uint32_t{0};

bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

TriggerWorld::TriggerWorld() = default;

TriggerWorld::~TriggerWorld() {
    for (TriggerVolume& v : volumes)
        if (v.collider) v.collider->world = nullptr;
    for (Watch& w : watches)
        if (w.transform) w.transform->SetTriggerWatch({}, Transform::kNoTriggerWatch);
}

// ---------------------------------------------------------------------------------------------
// Membership

void TriggerWorld::Add(Collider* collider) {
    uint32_t index;
    if (!freeSlots.empty()) {
        index = freeSlots.back();
        freeSlots.pop_back();
    } else {
        index = static_cast<uint32_t>(volumes.size());
        volumes.emplace_back();
    }
    TriggerVolume& v = volumes[index];
    const uint32_t generation = v.generation;
    v = TriggerVolume{};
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
    TriggerVolume& v = volumes[index];
    if (v.placed) Unplace(index);
    // No exit on either side: the contacts simply end.
    contacts.Forget(index);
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
    TriggerVolume& v = volumes[collider->volume];
    v.version = 0;
    if (v.placed && !v.dynamic) TransformMoved(v.watch);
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
    return contacts.Has(TriggerPairKey(a.volume, b.volume));
}

// ---------------------------------------------------------------------------------------------
// Static and dynamic lists; the transforms of still volumes

void TriggerWorld::Place(uint32_t index) {
    TriggerVolume& v = volumes[index];
    v.body = v.collider->AttachedRigidbody();
    v.dynamic = v.body != nullptr;
    v.queriedVersion = 0;  // a fresh start on either side: its contacts are found anew
    UpdateShape(v);
    auto& list = v.dynamic ? dynamics : statics;
    v.listIndex = static_cast<uint32_t>(list.size());
    list.push_back(index);
    if (!v.dynamic) WatchTransformOf(index);
    v.placed = true;
    if (!v.dynamic && grid.Built()) grid.Insert(index);
}

void TriggerWorld::Unplace(uint32_t index) {
    TriggerVolume& v = volumes[index];
    if (v.inGrid) grid.Remove(index);
    grid.Forget(index);
    auto& list = v.dynamic ? dynamics : statics;
    const uint32_t last = list.back();
    list[v.listIndex] = last;
    volumes[last].listIndex = v.listIndex;
    list.pop_back();
    if (!v.dynamic) UnwatchTransformOf(index);
    v.placed = false;
}

void TriggerWorld::WatchTransformOf(uint32_t index) {
    TriggerVolume& v = volumes[index];
    Transform* t = v.collider->transform();
    uint32_t entry = t->TriggerWatch();
    if (entry == Transform::kNoTriggerWatch) {
        if (!freeWatches.empty()) {
            entry = freeWatches.back();
            freeWatches.pop_back();
        } else {
            entry = static_cast<uint32_t>(watches.size());
            watches.emplace_back();
        }
        watches[entry] = Watch{t, kNoVolume, 0, false};
        t->SetTriggerWatch({}, entry);
    }
    Watch& w = watches[entry];
    v.watch = entry;
    v.nextOnTransform = w.firstVolume;
    w.firstVolume = index;
    ++w.volumeCount;
}

void TriggerWorld::UnwatchTransformOf(uint32_t index) {
    TriggerVolume& v = volumes[index];
    Watch& w = watches[v.watch];
    if (w.firstVolume == index) {
        w.firstVolume = v.nextOnTransform;
    } else {
        for (uint32_t at = w.firstVolume; at != kNoVolume; at = volumes[at].nextOnTransform)
            if (volumes[at].nextOnTransform == index) {
                volumes[at].nextOnTransform = v.nextOnTransform;
                break;
            }
    }
    if (--w.volumeCount != 0) return;
    // The transform holds no still volume any more: it stops telling the world of its moves.
    if (w.queued) {
        auto it = std::find(movedWatches.begin(), movedWatches.end(), v.watch);
        if (it != movedWatches.end()) {
            *it = movedWatches.back();
            movedWatches.pop_back();
        }
    }
    w.transform->SetTriggerWatch({}, Transform::kNoTriggerWatch);
    w = Watch{};
    freeWatches.push_back(v.watch);
}

void TriggerWorld::Reclassify(uint32_t index) {
    TriggerVolume& v = volumes[index];
    const Rigidbody* body = v.collider->AttachedRigidbody();
    if ((body != nullptr) != v.dynamic) {
        Unplace(index);
        Place(index);
    } else {
        v.body = body;
    }
}

void TriggerWorld::UpdateShape(TriggerVolume& v) {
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

// ---------------------------------------------------------------------------------------------
// The pass

void TriggerWorld::Pass() {
    // A handler that steps the world again would see half-delivered contacts.
    if (contacts.Dispatching()) return;
    ++passNumber;
    grid.BeginPass(passNumber);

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

    PlaceMovedStatics(hierarchyChanged);

    if (grid.WantsRebuild(statics.size())) grid.Rebuild(statics);

    // Dynamic volumes move all the time; one that left its Rigidbody becomes static.
    std::vector<uint32_t>& moved = changed;
    moved.clear();
    for (uint32_t index : dynamics) {
        TriggerVolume& v = volumes[index];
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
    contacts.Dispatch();
}

void TriggerWorld::PlaceMovedStatics(bool hierarchyChanged) {
    // Only the still volumes on transforms that told us they moved are placed again (each may
    // hold several). One that came under a Rigidbody by a change of parent becomes dynamic.
    std::vector<uint32_t>& moved = changed;
    moved.clear();
    std::vector<uint32_t>& queued = movedScratch;
    queued.clear();
    queued.swap(movedWatches);
    for (uint32_t entry : queued) {
        watches[entry].queued = false;
        if (watches[entry].volumeCount == 0) continue;
        const Transform* t = watches[entry].transform;
        for (uint32_t index = watches[entry].firstVolume, next; index != kNoVolume; index = next) {
            TriggerVolume& v = volumes[index];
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
            if (grid.Built()) grid.Move(index);
        }
    }
    queued.clear();
    for (uint32_t index : moved) Reclassify(index);
}

bool TriggerWorld::KeepsContacts(const TriggerVolume& v) const {
    if (v.queriedVersion == 0 || v.version != v.queriedVersion) return false;
    if (TriggerDoomed(*v.collider)) return false;
    return grid.UnchangedSince(v);
}

void TriggerWorld::FindContacts() {
    contacts.Begin();

    // Dynamic against dynamic.
    candidates.clear();
    sweep.Run(volumes, dynamics, passNumber, candidates);
    for (const auto& [a, b] : candidates) contacts.Test(a, b);

    // Dynamic against static: the grid, plus the few statics too big for it. A dynamic volume
    // that has not moved since its last query, among cells where nothing was placed, moved or
    // taken out since, keeps the contacts it had (those still standing): balls waiting on a long
    // road cost nothing until they roll.
    grid.BeginQueries();
    bool anyKept = false;
    for (uint32_t d : sweep.Swept()) {
        TriggerVolume& v = volumes[d];
        if (KeepsContacts(v)) {
            v.reusedPass = passNumber;
            anyKept = true;
            // Nothing around it changed up to this pass, and every mark of an earlier pass is
            // final (a handler may still take a volume out in this one): the next look need
            // only go back that far, which is the same answer and spares a ball waiting on a
            // long road the look at its cells every pass.
            v.queriedPass = std::max(v.queriedPass, passNumber - 1);
        }
    }
    if (anyKept)
        for (uint64_t key : contacts.Last()) {
            const TriggerVolume& va = volumes[TriggerPairFirst(key)];
            const TriggerVolume& vb = volumes[TriggerPairSecond(key)];
            if (va.dynamic == vb.dynamic) continue;  // dynamic pairs are swept afresh above
            const TriggerVolume& moving = va.dynamic ? va : vb;
            const TriggerVolume& still = va.dynamic ? vb : va;
            if (moving.reusedPass != passNumber || !still.placed || !still.valid) continue;
            if (TriggerDoomed(*va.collider) || TriggerDoomed(*vb.collider)) continue;
            contacts.Keep(key);
        }
    if (statics.empty()) return;
    for (uint32_t d : sweep.Swept()) {
        TriggerVolume& dv = volumes[d];
        if (dv.reusedPass == passNumber) continue;
        dv.queriedVersion = dv.version;
        dv.queriedPass = passNumber;
        candidates.clear();
        // Too big to tell which cells matter: asked every pass.
        if (!grid.Query(d, statics, candidates)) dv.queriedVersion = 0;
        for (const auto& [a, b] : candidates) contacts.Test(a, b);
    }
}

}  // namespace eng
