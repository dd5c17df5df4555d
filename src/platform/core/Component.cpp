/*
 * Turns changes of the enabled flag and of the object's activity into life-cycle hooks.
 * RefreshActivation compares the wanted state with live and runs a hook only on a change. Routine
 * calls are forwarded to the engine with this component as host.
 */
#include "platform/core/Component.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace eng {

Transform* Component::transform() const {
    return owner->transform();
}
const std::string& Component::GetTag() const {
    return owner->GetTag();
}
bool Component::CompareTag(std::string_view tag) const {
    return owner->CompareTag(tag);
}

bool Component::IsActiveAndEnabled() const {
    return enabled && live && !IsDestroying() && !owner->IsDestroying();
}

void Component::SetEnabled(bool value) {
    if (value == enabled) return;
    enabled = value;
    RefreshActivation(owner->IsActiveInHierarchy());
}

void Component::SetDormant(bool value) {
    if (value == dormant) return;
    dormant = value;
    Engine& engine = owner->GetEngine();
    if (uint8_t* hooks = engine.HooksOf(this)) {
        *hooks = static_cast<uint8_t>(value ? (*hooks | detail::kDormant)
                                            : (*hooks & ~detail::kDormant));
        // The engine's hook byte mirrors the dormant flag; it is told of a change only when the
        // component has per-frame work to skip.
        if (*hooks & (detail::kRunsUpdate | detail::kRunsLateUpdate)) engine.DormancyChanged();
    }
}

bool Component::HasFrameHooks() const {
    const uint8_t* hooks = owner->GetEngine().HooksOf(this);
    return hooks != nullptr && (*hooks & (detail::kRunsUpdate | detail::kRunsLateUpdate)) != 0;
}

void Component::RefreshActivation(bool activeInHierarchy) {
    if (IsDestroying() || owner->IsDestroying()) return;
    Engine& engine = owner->GetEngine();
    // Only an inactive object stops the routines; disabling just the component leaves them
    // running.
    if (!activeInHierarchy) engine.StopAllRoutines(this);
    if (activeInHierarchy && !awoken) {
        // Set before the call, so a nested refresh from inside Awake cannot run it twice.
        awoken = true;
        Awake();
        if (IsDestroying() || owner->IsDestroying()) return;
        // Awake may have switched the object off, so the passed-in value can be out of date.
        activeInHierarchy = owner->IsActiveInHierarchy();
    }
    const bool shouldBeLive = activeInHierarchy && enabled;
    if (shouldBeLive && !live) {
        // Set before OnEnable, so a hook that disables its own component gets the matching
        // OnDisable.
        live = true;
        if (!started) engine.QueueStart(this);
        OnEnable();
    } else if (!shouldBeLive && live) {
        live = false;
        OnDisable();
    }
}

RoutineHandle Component::StartRoutine(std::unique_ptr<Routine> routine) {
    return owner->GetEngine().StartRoutine(this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) {
    owner->GetEngine().StopRoutine(this, handle);
}

void Component::StopAllRoutines() {
    owner->GetEngine().StopAllRoutines(this);
}

}  // namespace eng
