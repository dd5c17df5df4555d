#pragma once

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/Math.h"

namespace eng {

class Collider;
class Component;
class GameObject;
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
// Static volumes (no Rigidbody above them) sit in a uniform hash grid and are placed again only
// when their transform tells the world it moved; dynamic volumes are swept against each other
// every pass and looked up in the grid when they moved or something in their cells did, else
// they keep their contacts. (A change of Collider::isTrigger alone therefore shows when either
// side next moves.)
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
    size_t ContactCount() const { return contacts.size(); }
    // True when the two volumes were touching at the last pass.
    bool AreTouching(const Collider& a, const Collider& b) const;
    float CellSize() const { return cellSize; }

private:
    friend class Collider;
    friend class Rigidbody;
    friend class Transform;

    struct Aabb {
        Vector3 min{0, 0, 0};
        Vector3 max{0, 0, 0};
    };
    struct Volume {
        // Read by every candidate test: kept together at the front.
        Aabb bounds;
        uint32_t stamp = 0;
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
        bool oversized = false;
        bool inGrid = false;
        int cellMin[3] = {0, 0, 0};
        int cellMax[3] = {0, 0, 0};
        // Dynamic volumes: the transform version and the pass of the last grid query. A volume
        // that has not moved since, among cells where nothing changed, keeps its contacts.
        uint32_t nextOnTransform = 0;  // static volumes on one transform form a list
        uint64_t queriedVersion = 0;
        uint64_t queriedPass = 0;
        uint64_t reusedPass = 0;
        uint64_t sweptPass = 0;    // in this pass's sweep
        uint64_t orderedPass = 0;  // already given its place in this pass's order
    };
    struct Event {
        uint32_t a, b;
        uint32_t genA, genB;
        bool enter;
    };

    // A transform holding still volumes moved (or will be read afresh): looked at in the next pass.
    void QueueMoved(const Transform* transform);
    void UnqueueMoved(const Transform* transform);
    void Add(Collider* collider);
    void Remove(Collider* collider);
    void ShapeChanged(Collider* collider);
    void BodyChanged(Rigidbody* body);

    void Place(uint32_t index);
    void Unplace(uint32_t index);
    void Reclassify(uint32_t index);
    void UpdateShape(Volume& v);
    void GridInsert(uint32_t index);
    void GridRemove(uint32_t index);
    void GridMove(uint32_t index);
    void MarkCells(const Volume& v);
    bool KeepsContacts(const Volume& v) const;
    void RebuildGrid();
    void FindContacts();
    void TestPair(uint32_t a, uint32_t b);
    void Dispatch(const Event& e);
    void Notify(GameObject* side, Collider& other, bool enter, const Event& e);
    bool Alive(uint32_t index, uint32_t generation) const;

    std::vector<Volume> volumes;
    std::vector<uint32_t> freeSlots;
    size_t liveVolumes = 0;
    std::vector<uint32_t> statics;
    std::vector<uint32_t> dynamics;
    std::vector<uint32_t> pending;  // added since the last pass
    // Volumes under a Rigidbody that came or went: slot and generation.
    std::vector<std::pair<uint32_t, uint32_t>> reclassify;

    // Open-addressing map from a packed cell key to the static volumes in that cell. Emptied
    // cells stay until the table grows or the grid is rebuilt, so lookups never meet tombstones.
    struct Cell {
        std::vector<uint32_t> items;
        uint64_t changedPass = 0;  // the last pass that placed, moved or took out a volume here
    };
    class CellTable {
    public:
        const Cell* Find(uint64_t key) const;
        Cell& Get(uint64_t key);
        void Clear();
        uint64_t grownPass = 0;  // growing drops emptied cells, and their marks with them

    private:
        struct Slot {
            uint64_t key = kEmpty;
            Cell cell;
        };
        static constexpr uint64_t kEmpty = ~uint64_t{0};
        size_t Home(uint64_t key) const;
        void Grow();
        std::vector<Slot> slots;
        size_t used = 0;
        int bits = 0;
    };
    CellTable cells;
    std::vector<uint32_t> oversizedStatics;
    float cellSize = 0;
    size_t gridBuiltFor = 0;
    uint32_t queryStamp = 0;
    // The cells any still volume was ever filed in since the grid was built: a query is clamped
    // to them, so a wide volume (the ball's reach for enemy balls) asks the ground's few layers
    // of cells rather than a cube of them.
    int occupiedLo[3] = {0, 0, 0};
    int occupiedHi[3] = {-1, -1, -1};
    bool ClampToOccupied(int lo[3], int hi[3]) const;
    // The last pass a volume changed anywhere in each block of 16 × 16 × 16 cells, so a still
    // ball far from anything that moves is cleared with one look instead of one per cell.
    std::unordered_map<uint64_t, uint64_t> blockChanged;
    void MarkBlocks(const int cellMin[3], const int cellMax[3]);
    uint64_t passNumber = 0;
    uint64_t gridRebuiltPass = 0;
    uint64_t oversizedChangedPass = 0;
    uint64_t seenParentChanges = 0;  // Transform::ParentChangeCount() at the last pass

    std::vector<uint64_t> contacts;  // sorted pair keys of the last pass
    std::vector<uint64_t> current;
    std::vector<uint32_t> sweep;
    struct Span {
        float lo, hi;
        uint32_t index;
    };
    std::vector<Span> spans;           // the swept volumes' extents on the sweep axis
    std::vector<uint32_t> sweepOrder;  // the last pass's sorted order
    int sweepAxis = -1;
    std::vector<uint32_t> changed;
    std::vector<const Transform*>
        movedStill;  // transforms with still volumes moved since the last pass
    std::vector<const Transform*> movedScratch;
    std::vector<Event> events;
    bool dispatching = false;
};

}  // namespace eng
