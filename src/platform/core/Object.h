#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace eng {

class Engine;

// Identity of a live engine object: a slot plus a generation, so that a dead object reads as
// null and a reused slot never revives an old reference. The epoch tells engines apart, so a
// handle kept in a static across two engines (tests, scene rebuilds) reads as null too.
struct ObjectId {
    uint32_t slot = 0;
    uint32_t generation = 0;
    uint32_t epoch = 0;
    bool operator==(const ObjectId&) const = default;
    bool IsNone() const { return generation == 0; }
};

class Object {
public:
    Object() = default;
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId GetId() const { return id; }
    // True from Destroy until the object is gone at the end of the frame.
    bool IsDestroying() const { return destroying; }

private:
    friend class Engine;
    friend class ObjectRegistry;
    friend class GameObject;
    ObjectId id;
    bool destroying = false;
};

class ObjectRegistry {
public:
    explicit ObjectRegistry(uint32_t epoch);
    ObjectId Add(Object* object);
    void Remove(ObjectId id);
    Object* Find(ObjectId id) const {
        if (id.epoch != epoch || id.slot >= slots.size()) return nullptr;
        const Slot& s = slots[id.slot];
        return s.generation == id.generation ? s.object : nullptr;
    }
    uint32_t Epoch() const { return epoch; }
    // The current engine's registry, null while no engine is alive. Frame hooks resolve weak
    // references by the hundred thousand in a level, so the lookup is inline and goes straight
    // to the registry instead of through the engine.
    static const ObjectRegistry* Current() { return current; }
    size_t LiveCount() const { return live; }
    // How many objects were ever added: a search that found nothing stands while this holds.
    uint64_t AddCount() const { return added; }

private:
    friend class Engine;  // sets `current` whenever its own current engine changes
    static inline const ObjectRegistry* current = nullptr;

    struct Slot {
        uint32_t generation = 1;
        Object* object = nullptr;
    };
    std::vector<Slot> slots;
    std::vector<uint32_t> freeSlots;
    uint32_t epoch;
    size_t live = 0;
    uint64_t added = 0;
};

// Looks an id up in the current engine's registry; null when the object is gone.
inline Object* FindObject(ObjectId id) {
    const ObjectRegistry* registry = ObjectRegistry::Current();
    return registry ? registry->Find(id) : nullptr;
}

// Weak reference to an engine object (a GameObject or a component). Get() returns null once the
// object is destroyed, after its slot has been reused, or when it belongs to another engine.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) {
        if (object) id = object->GetId();
    }
    template <class U>
    Ref(const Ref<U>& other) : id(other.Id()) {
        static_assert(std::is_base_of_v<T, U>);
    }

    T* Get() const {
        if (id.IsNone()) return nullptr;
        return static_cast<T*>(FindObject(id));
    }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& other) const { return id == other.id; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    void Reset() { id = {}; }
    ObjectId Id() const { return id; }

private:
    ObjectId id;
};

}  // namespace eng
