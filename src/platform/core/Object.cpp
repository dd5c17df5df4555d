/*
 * Hands out slot-and-generation ids for engine objects and retires them, reusing the most recently
 * freed slot first. Add and Remove share the slot table and the free list, which hold bare
 * pointers, so removing an id deletes no object.
 */
#include "platform/core/Object.h"

namespace eng {

ObjectRegistry::ObjectRegistry(uint32_t epochValue) : epoch(epochValue) {}

ObjectId ObjectRegistry::Add(Object* object) {
    ++added;
    uint32_t slot;
    if (!freeSlots.empty()) {
        slot = freeSlots.back();
        freeSlots.pop_back();
    } else {
        slot = static_cast<uint32_t>(slots.size());
        slots.push_back({});
    }
    slots[slot].object = object;
    ++live;
    return ObjectId{slot, slots[slot].generation, epoch};
}

void ObjectRegistry::Remove(ObjectId id) {
    if (id.epoch != epoch || id.slot >= slots.size()) return;
    Slot& s = slots[id.slot];
    if (s.generation != id.generation || !s.object) return;
    s.object = nullptr;
    ++s.generation;
    // Generation 0 marks an empty id, so a counter that wraps skips it.
    if (s.generation == 0) s.generation = 1;
    freeSlots.push_back(id.slot);
    --live;
}

}  // namespace eng
