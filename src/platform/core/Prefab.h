#pragma once

#include <functional>
#include <string>

#include "platform/core/Math.h"

namespace eng {

class GameObject;
class Transform;

// A template: a code-built factory, usually driven by authored data that the builder captures by
// value. Every copy is built afresh, so copies never share mutable state. Awake and OnEnable of
// every component built run after the whole copy exists, before Instantiate returns.
class Prefab {
public:
    using Builder = std::function<void(GameObject& root)>;
    Prefab() = default;
    Prefab(std::string prefabName, Builder builder)
        : name(std::move(prefabName)), build(std::move(builder)) {}

    explicit operator bool() const { return static_cast<bool>(build); }
    const std::string& GetName() const { return name; }

    GameObject* Instantiate(Transform* parent = nullptr) const;
    GameObject* Instantiate(const Vector3& position, const Quaternion& rotation,
                            Transform* parent = nullptr) const;

private:
    GameObject* InstantiateImpl(Transform* parent, const Vector3* position,
                                const Quaternion* rotation) const;
    std::string name;
    Builder build;
};

}  // namespace eng
