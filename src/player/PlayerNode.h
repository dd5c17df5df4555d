#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

// A scene node kept across frames: a weak handle to its object, read through as its transform.
// Null once the object is gone, so a rig part destroyed with the scene never dangles.
class PlayerNode {
public:
    PlayerNode() = default;
    PlayerNode(eng::GameObject* object) : ref(object) {}
    PlayerNode(eng::Transform* node) : ref(node ? node->gameObject() : nullptr) {}

    eng::Transform* get() const {
        eng::GameObject* o = ref.Get();
        return o ? o->transform() : nullptr;
    }
    eng::Transform* operator->() const { return get(); }
    eng::GameObject* object() const { return ref.Get(); }
    explicit operator bool() const { return ref.Get() != nullptr; }

private:
    eng::Ref<eng::GameObject> ref;
};
