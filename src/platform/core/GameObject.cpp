/*
 * Keeps a scene object's effective active state in step with its parent chain. SetActive and
 * OnParentChanged compare that state before and after a change, and call PropagateActivation only
 * when it flipped, which refreshes the components and then walks down the children.
 * AttachComponent takes ownership of a component and hands it to the engine.
 */
#include "platform/core/GameObject.h"

#include "platform/core/Engine.h"

namespace eng {

GameObject::GameObject(Engine& engineRef, std::string objectName)
    : engine(engineRef), name(std::move(objectName)), xform(this) {}

GameObject::~GameObject() = default;

bool GameObject::IsActiveInHierarchy() const {
    for (const Transform* t = &xform; t; t = t->GetParent())
        if (!t->gameObject()->activeSelf) return false;
    return true;
}

void GameObject::SetActive(bool value) {
    if (value == activeSelf) return;
    const bool was = IsActiveInHierarchy();
    activeSelf = value;
    const bool now = IsActiveInHierarchy();
    if (was != now) PropagateActivation(now);
}

void GameObject::PropagateActivation(bool activeInHierarchy) {
    if (IsDestroying()) return;
    // Hooks may add components or children; walk by index and over a copy of the children.
    for (size_t i = 0; i < components.size(); ++i)
        components[i]->RefreshActivation(activeInHierarchy);
    const std::vector<Transform*> kids = xform.Children();
    for (Transform* child : kids) {
        GameObject* go = child->gameObject();
        // A child that is itself switched off is inactive either way, so its subtree is skipped.
        // The state is read again for each child because a hook may have deactivated this object
        // meanwhile.
        if (go->activeSelf) go->PropagateActivation(activeInHierarchy && IsActiveInHierarchy());
    }
}

void GameObject::OnParentChanged(bool wasActiveInHierarchy) {
    const bool now = IsActiveInHierarchy();
    if (now != wasActiveInHierarchy) PropagateActivation(now);
}

void GameObject::AttachComponent(std::unique_ptr<Component> component, uint8_t frameHooks) {
    Component* raw = component.get();
    // Owner and id come first, since activation can run hooks that reach other components through
    // the owner.
    raw->owner = this;
    raw->id = engine.registry.Add(raw);
    components.push_back(std::move(component));
    engine.RegisterComponent(raw, frameHooks);
    engine.ActivateNewComponent(raw);
}

}  // namespace eng
