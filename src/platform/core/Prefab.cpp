/*
 * Builds a copy of a template in two phases: first the root and whatever the builder adds, then
 * activation of the components recorded meanwhile. Both public overloads share one implementation,
 * where null pointers mean that no placement was given.
 */
#include "platform/core/Prefab.h"

#include "platform/core/Engine.h"

namespace eng {

GameObject* Prefab::Instantiate(Transform* parent) const {
    return InstantiateImpl(parent, nullptr, nullptr);
}

GameObject* Prefab::Instantiate(const Vector3& position, const Quaternion& rotation,
                                Transform* parent) const {
    return InstantiateImpl(parent, &position, &rotation);
}

GameObject* Prefab::InstantiateImpl(Transform* parent, const Vector3* position,
                                    const Quaternion* rotation) const {
    Engine& engine = Engine::Current();
    // Entries before the mark belong to an outer construction still in progress and must be left
    // for it.
    const size_t mark = engine.constructed.size();
    ++engine.constructionDepth;
    GameObject* root = engine.CreateGameObject(name, parent);
    // Placed before the builder runs, so the builder already sees the final position.
    if (position) root->transform()->SetPositionAndRotation(*position, *rotation);
    if (build) build(*root);
    --engine.constructionDepth;
    // Awake / OnEnable of everything this copy holds, now that the whole copy exists.
    std::vector<ObjectId> built(engine.constructed.begin() + static_cast<long>(mark),
                                engine.constructed.end());
    // The ids are copied out and the list trimmed first, because activation may instantiate more
    // prefabs on this same list.
    engine.constructed.resize(mark);
    for (ObjectId id : built) {
        // Looked up again by id, since activating an earlier component may have destroyed this
        // one.
        auto* c = static_cast<Component*>(engine.registry.Find(id));
        if (c && !c->IsDestroying()) c->RefreshActivation(c->gameObject()->IsActiveInHierarchy());
    }
    return root;
}

}  // namespace eng
