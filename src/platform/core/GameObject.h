#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace eng {

class Engine;

namespace detail {

// A lookup by type meets many components that are not of that type, and dynamic_cast answers
// such a miss only after walking the concrete class's whole tree and comparing type names.
// Whether a concrete class is a T never changes, so each thread remembers the answer per (T,
// concrete class) and a known miss costs a table probe. Hits still convert through a cast.
template <class T>
struct ComponentTypeMemo {
    static constexpr size_t kSize = 256;  // a power of two; when it fills, the cast just runs
    static constexpr size_t kProbes = 8;
    const std::type_info* types[kSize] = {};
    bool matches[kSize] = {};
};

template <class T>
T* ConvertKnownMatch(Component* c) {
    if constexpr (requires { static_cast<T*>(c); })
        return static_cast<T*>(c);
    else
        return dynamic_cast<T*>(c);
}

template <class T>
T* ComponentCast(Component* c) {
    if constexpr (std::is_same_v<T, Component>) {
        return c;
    } else {
        thread_local ComponentTypeMemo<T> memo;
        const std::type_info* type = &typeid(*c);
        constexpr size_t mask = ComponentTypeMemo<T>::kSize - 1;
        size_t slot = (reinterpret_cast<uintptr_t>(type) >> 4) & mask;
        for (size_t probe = 0; probe < ComponentTypeMemo<T>::kProbes;
             ++probe, slot = (slot + 1) & mask) {
            if (memo.types[slot] == type)
                return memo.matches[slot] ? ConvertKnownMatch<T>(c) : nullptr;
            if (memo.types[slot] == nullptr) {
                T* cast = dynamic_cast<T*>(c);
                memo.types[slot] = type;
                memo.matches[slot] = cast != nullptr;
                return cast;
            }
        }
        return dynamic_cast<T*>(c);
    }
}

// The per-frame hooks a component class overrides. The frame loop passes over components whose
// class keeps the empty ones, so a scene of thousands of still parts costs what moves in it.
inline constexpr uint8_t kRunsUpdate = 1;
inline constexpr uint8_t kRunsLateUpdate = 2;
// Set beside the hooks of a component put to sleep with Component::SetDormant.
inline constexpr uint8_t kDormant = 4;
// Set for classes whose frame hooks only pose what is drawn (they declare
// `static constexpr bool kPresentationOnly = true`); Engine::SetPresentationPaused skips them.
inline constexpr uint8_t kPresentation = 8;

template <class T>
constexpr uint8_t FrameHooksOf() {
    uint8_t hooks = kRunsUpdate | kRunsLateUpdate;
    // When the hook cannot be named from here (a private override, an overload), it is run.
    if constexpr (requires { &T::Update; })
        if constexpr (std::is_same_v<decltype(&T::Update), void (Component::*)()>)
            hooks &= ~kRunsUpdate;
    if constexpr (requires { &T::LateUpdate; })
        if constexpr (std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>)
            hooks &= ~kRunsLateUpdate;
    if constexpr (requires { T::kPresentationOnly; })
        if (T::kPresentationOnly && hooks != 0) hooks |= kPresentation;
    return hooks;
}

}  // namespace detail

// A named, tagged scene object with one Transform and a list of components. Owned by the engine;
// keep a Ref<GameObject> across frames.
class GameObject : public Object {
public:
    GameObject(Engine& engine, std::string name);
    ~GameObject() override;

    Engine& GetEngine() const { return engine; }
    const std::string& GetName() const { return name; }
    void SetName(std::string value) { name = std::move(value); }
    const std::string& GetTag() const { return tag; }
    void SetTag(std::string value) { tag = std::move(value); }
    bool CompareTag(std::string_view value) const { return tag == value; }
    int GetLayer() const { return layer; }
    void SetLayer(int value) { layer = value; }

    Transform* transform() { return &xform; }
    const Transform* transform() const { return &xform; }

    // Adds a component. When the object is active (and not inside a template's construction),
    // Awake and OnEnable run before this returns.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        AttachComponent(std::move(component), detail::FrameHooksOf<T>());
        return raw;
    }

    template <class T>
    T* GetComponent() const {
        for (const auto& c : components)
            if (auto* t = detail::ComponentCast<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components)
            if (auto* t = detail::ComponentCast<T>(c.get())) out.push_back(t);
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !IsActiveInHierarchy()) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* child : xform.Children())
            if (T* t = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = &xform; t; t = t->GetParent())
            if (T* c = t->gameObject()->GetComponent<T>()) return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components; }

    void SetActive(bool value);
    bool IsActiveSelf() const { return activeSelf; }
    bool IsActiveInHierarchy() const;
    // Tweens owned by a dormant object bank their time and take it in one step when it wakes,
    // so a far item's motion stays where it is due at no cost per frame (see
    // Component::SetDormant for its components).
    void SetDormant(bool value) { dormant = value; }
    bool IsDormant() const { return dormant; }

private:
    friend class Engine;
    friend class Transform;
    void AttachComponent(std::unique_ptr<Component> component, uint8_t frameHooks);
    void OnParentChanged(bool wasActiveInHierarchy);
    void PropagateActivation(bool activeInHierarchy);
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !IsActiveInHierarchy()) return;
        for (const auto& c : components)
            if (auto* t = detail::ComponentCast<T>(c.get())) out.push_back(t);
        for (Transform* child : xform.Children())
            child->gameObject()->CollectInChildren<T>(out, includeInactive);
    }

    Engine& engine;
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    bool activeSelf = true;
    bool dormant = false;
    bool dontDestroyOnLoad = false;
    size_t engineIndex = 0;
    Transform xform;
    std::vector<std::unique_ptr<Component>> components;
};

template <class T>
T* Component::GetComponent() const {
    return owner->GetComponent<T>();
}

}  // namespace eng
