#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/core/TriggerContacts.h"
#include "platform/core/TriggerGrid.h"
#include "platform/core/TriggerSweep.h"
#include "platform/core/TriggerVolume.h"

namespace eng {

class Collider;
class Rigidbody;
class Transform;

// Trigger volumes and their enter / exit contacts (see Collider.h).
//
// Each pass reads the current world placement of every volume and compares the set of touching
// pairs with the previous pass: pairs that stopped touching get OnTriggerExit, then new pairs get
// OnTriggerEnter, in a fixed order (by volume, then by partner). Both sides hear of each contact,
// on every component of the volume's object (disabled components too) and of the object holding
// its Rigidbody when that is another one. Objects being destroyed hear nothing.
//
// A volume that leaves the world — its object switched off, its component disabled or the
// object destroyed — takes its contacts with it and neither side gets an exit. Destroying thus
// behaves as switching off does, and no game code runs while a scene is being torn down. A volume
// that comes back while overlapping gets a fresh enter on the next pass.
//
// Static volumes (no Rigidbody above them) sit in a uniform hash grid (TriggerGrid) and are
// placed again only when their transform tells the world it moved; dynamic volumes are swept
// against each other every pass (TriggerSweep) and looked up in the grid when they moved or
// something in their cells did, else they keep their contacts. (A change of Collider::isTrigger
// alone therefore shows when either side next moves.) TriggerContacts tests the candidate pairs
// exactly and makes the enter / exit calls.
class TriggerWorld {
public:
    TriggerWorld();
    ~TriggerWorld();
    TriggerWorld(const TriggerWorld&) = delete;
    TriggerWorld& operator=(const TriggerWorld&) = delete;

    // One contact pass from the current world positions. The engine runs it in the trigger phase
    // and skips it while the global time scale is 0, so contacts stop during a pause.
    void Pass();

    size_t VolumeCount() const { return liveVolumes; }
    size_t StaticCount() const { return statics.size(); }
    size_t DynamicCount() const { return dynamics.size(); }
    size_t ContactCount() const { return contacts.Last().size(); }
    // True when the two volumes were touching at the last pass.
    bool AreTouching(const Collider& a, const Collider& b) const;
    float CellSize() const { return grid.CellSize(); }

    // A transform holding still volumes carries the number of its entry here (see
    // Transform::TriggerWatch); it calls this whenever its world placement may have changed, and
    // the next pass looks at its volumes again, so the world never looks over every still volume
    // for the few that moved.
    void TransformMoved(uint32_t watchEntry) {
        Watch& w = watches[watchEntry];
        if (w.queued) return;
        w.queued = true;
        movedWatches.push_back(watchEntry);
    }

private:
    friend class Collider;
    friend class Rigidbody;

    // A transform with still volumes on it: the first of them (a list through the volumes), how
    // many there are, and whether a move of it waits for the next pass.
    struct Watch {
        Transform* transform = nullptr;
        uint32_t firstVolume = 0;
        uint32_t volumeCount = 0;
        bool queued = false;
    };

    void Add(Collider* collider);
    void Remove(Collider* collider);
    void ShapeChanged(Collider* collider);
    void BodyChanged(Rigidbody* body);

    void Place(uint32_t index);
    void Unplace(uint32_t index);
    void Reclassify(uint32_t index);
    void UpdateShape(TriggerVolume& v);
    void WatchTransformOf(uint32_t index);
    void UnwatchTransformOf(uint32_t index);
    void PlaceMovedStatics(bool hierarchyChanged);
    void FindContacts();
    bool KeepsContacts(const TriggerVolume& v) const;
    bool Alive(uint32_t index, uint32_t generation) const;

    std::vector<TriggerVolume> volumes;
    std::vector<uint32_t> freeSlots;
    size_t liveVolumes = 0;
    std::vector<uint32_t> statics;
    std::vector<uint32_t> dynamics;
    std::vector<uint32_t> pending;  // added since the last pass
    // Volumes under a Rigidbody that came or went: slot and generation.
    std::vector<std::pair<uint32_t, uint32_t>> reclassify;

    std::vector<Watch> watches;
    std::vector<uint32_t> freeWatches;
    std::vector<uint32_t> movedWatches;  // transforms with still volumes moved since the last pass
    std::vector<uint32_t> movedScratch;

    TriggerGrid grid{volumes};
    TriggerSweep sweep;
    TriggerContacts contacts{volumes};
    std::vector<std::pair<uint32_t, uint32_t>> candidates;
    std::vector<uint32_t> changed;
    uint64_t passNumber = 0;
    uint64_t seenParentChanges = 0;  // Transform::ParentChangeCount() at the last pass
};

}  // namespace eng
