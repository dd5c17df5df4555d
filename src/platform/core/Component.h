#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace eng {

class GameObject;
class Transform;
class Collider;

// Behaviour attached to a GameObject. The engine calls the hooks; see the frame order in Engine.h.
class Component : public Object {
public:
    ~Component() override = default;

    // Hooks, all optional.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}

    GameObject* gameObject() const { return owner; }
    Transform* transform() const;
    const std::string& GetTag() const;
    // A view, so a literal or a constant tag is compared without building a string each call
    // (the camera lookups and the trigger handlers ask every frame).
    bool CompareTag(std::string_view tag) const;

    bool IsEnabled() const { return enabled; }
    void SetEnabled(bool value);
    // Enabled, and its object active in the hierarchy, and not being destroyed.
    bool IsActiveAndEnabled() const;

    // A dormant component misses its Update and LateUpdate and keeps everything else: no
    // OnDisable, its routines, tweens and trigger volumes go on. For behaviours whose per-frame
    // work only matters near the player, so a long road costs what is around the ball. A change
    // takes effect from the next Update or LateUpdate pass.
    void SetDormant(bool value);
    bool IsDormant() const { return dormant; }
    // True when the class overrides Update or LateUpdate.
    bool HasFrameHooks() const;

    // Runs the routine's first step at once. Nothing starts (empty handle) when this component's
    // object is switched off or being destroyed.
    RoutineHandle StartRoutine(std::unique_ptr<Routine> routine);
    RoutineHandle StartRoutine(RoutineBuilder& builder) { return StartRoutine(builder.Build()); }
    RoutineHandle StartRoutine(RoutineBuilder&& builder) { return StartRoutine(builder.Build()); }
    // A routine that is stopped never resumes. Stopping a finished or foreign routine does nothing.
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    template <class T>
    T* GetComponent() const;

private:
    friend class GameObject;
    friend class Engine;
    friend class Prefab;
    void RefreshActivation(bool activeInHierarchy);

    GameObject* owner = nullptr;
    bool enabled = true;
    bool awoken = false;
    bool started = false;
    bool live = false;  // between OnEnable and OnDisable
    bool startQueued = false;
    bool destroyedHookRun = false;
    bool dormant = false;
    size_t behaviourIndex = 0;
    // Routines this component hosts (engine-owned entries), so stopping them costs what the host
    // holds rather than a walk over every routine of the scene.
    std::vector<void*> hostedRoutines;
};

}  // namespace eng
