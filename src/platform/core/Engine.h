#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/core/Object.h"
#include "platform/core/Prefab.h"
#include "platform/core/Routine.h"
#include "platform/core/Services.h"
#include "platform/core/Time.h"

namespace eng {

class TweenManager;
class TriggerWorld;

namespace detail {
// Its address names T among the engine's cached lookups (one per type, the same in every file).
template <class T>
inline constexpr char kLookupKey = 0;
}  // namespace detail

// Progress of a background scene load. Activation is held while allowSceneActivation is false;
// progress then stops at 0.9.
struct AsyncOperation {
    float progress = 0.0f;
    bool isDone = false;
    bool allowSceneActivation = true;
    int buildIndex = -1;
};

// The engine: owns every object, runs the frame, hosts routines, tweens and triggers.
//
// One Tick:
//   advance time → poll input → pending Starts → trigger pass → Update (creation order) →
//   routines waiting for the next frame, seconds or a condition → tweens → LateUpdate → render →
//   end-of-frame waits → deferred destroys → pending scene load.
//
// Exactly one engine is current at a time (the last one constructed that is still alive); game
// code reaches it through Engine::Current() and the static helpers (Time, Instantiate, Destroy).
class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static Engine* CurrentOrNull();

    void Tick(float realDelta);

    // Objects.
    GameObject* CreateGameObject(std::string name, Transform* parent = nullptr);
    void Destroy(GameObject* object);
    void Destroy(Component* component);
    void DontDestroyOnLoad(GameObject* object);
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (const auto& o : objects) {
            if (o->IsDestroying() || (!includeInactive && !o->IsActiveInHierarchy())) continue;
            if (T* t = o->GetComponent<T>()) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (const auto& o : objects) {
            if (o->IsDestroying() || (!includeInactive && !o->IsActiveInHierarchy())) continue;
            for (T* t : o->GetComponents<T>()) out.push_back(t);
        }
        return out;
    }
    // The first live component (active or not) that is a T, remembered by the engine: the
    // objects are searched again only once that one is being destroyed, and while there is none,
    // only once something new has been created. For the calls made every frame to another part of
    // the scene (a camera, a map, an overlay) that may or may not be there.
    template <class T>
    T* FindCachedOfType() {
        CachedLookup& slot = CachedLookupOf(&detail::kLookupKey<T>);
        if (!slot.served.IsNone()) {
            auto* c = static_cast<Component*>(registry.Find(slot.served));
            if (c && !c->IsDestroying() && !c->gameObject()->IsDestroying())
                return static_cast<T*>(slot.link);
            slot.served = {};
        }
        if (slot.missAdds == registry.AddCount()) return nullptr;
        for (const auto& o : objects) {
            if (o->IsDestroying()) continue;
            for (const auto& c : o->Components()) {
                if (c->IsDestroying()) continue;
                if (T* t = detail::ComponentCast<T>(c.get())) {
                    slot.served = c->GetId();
                    slot.link = t;
                    return t;
                }
            }
        }
        slot.missAdds = registry.AddCount();
        return nullptr;
    }
    GameObject* Find(const std::string& name) const;
    size_t ObjectCount() const { return objects.size(); }

    // Scenes: a builder per build index creates the scene's objects.
    void RegisterScene(int buildIndex, std::string name, std::function<void(Engine&)> builder);
    // Rebuilds the scene at the end of the frame; DontDestroyOnLoad roots survive.
    void LoadScene(int buildIndex);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    int ActiveSceneIndex() const { return activeScene; }
    const std::string& ActiveSceneName() const;
    int64_t SceneLoadCount() const { return sceneLoads; }

    // Application notifications, delivered to every active and enabled component.
    void SendApplicationPause(bool paused);
    void SendApplicationFocus(bool focused);
    void SendApplicationQuit();
    bool QuitRequested() const { return quitRequested; }
    void RequestQuit() { quitRequested = true; }

    // Routines (normally reached through Component::StartRoutine).
    RoutineHandle StartRoutine(Component* host, std::unique_ptr<Routine> routine);
    void StopRoutine(Component* host, RoutineHandle handle);
    void StopAllRoutines(Component* host);
    bool IsRoutineRunning(RoutineHandle handle) const;
    size_t RunningRoutineCount() const;

    TimeState& GetTime() { return time; }
    const TimeState& GetTime() const { return time; }
    Input& GetInput() { return input; }
    ScreenState& GetScreen() { return screen; }
    TweenManager& Tweens() { return *tweens; }
    TriggerWorld& Triggers() { return *triggers; }
    ServiceRegistry& Services() { return services; }
    ObjectRegistry& Registry() { return registry; }

    // A run with nothing drawn (the simulator) may skip the frame hooks that only pose what is
    // drawn: spinning models, rolling balls, running figures, labels turned to the camera,
    // button tints. Nothing the game decides reads them.
    void SetPresentationPaused(bool paused);
    bool PresentationPaused() const { return presentationPaused; }

    // Called in the render phase of each frame (the desktop renderer, screenshot tools).
    void SetRenderCallback(std::function<void()> callback) { renderCallback = std::move(callback); }

private:
    friend class GameObject;
    friend class Component;
    friend class Prefab;

    struct RoutineEntry {
        uint64_t id;
        ObjectId host;
        std::unique_ptr<Routine> routine;
        Yield wait;
        int64_t waitFrame = 0;
        double waitTarget = 0.0;
        bool stopped = false;
    };

    // One per type FindCachedOfType was asked for: who served it, or how many objects had been
    // created when nothing did.
    struct CachedLookup {
        const void* type = nullptr;
        ObjectId served;
        void* link = nullptr;
        uint64_t missAdds = ~uint64_t{0};
    };
    CachedLookup& CachedLookupOf(const void* type);

    void RegisterComponent(Component* component, uint8_t frameHooks);
    uint8_t* HooksOf(const Component* component);
    void DormancyChanged();
    void ActivateNewComponent(Component* component);
    void QueueStart(Component* component);
    void RunStarts();
    void RunUpdates(bool late);
    void RunRoutines(bool endOfFrame);
    bool AdvanceRoutine(RoutineEntry& entry);
    void ArmWait(RoutineEntry& entry, Yield wait);
    void SweepRoutines();
    void FlushDestroys();
    void DestroyNow(GameObject* object);
    void DoSceneLoad(int buildIndex);
    void SweepComponents();
    void ForEachLiveComponent(const std::function<void(Component&)>& fn);

    // First member, so it is made before and destroyed after every other part: the process's
    // state is reset before an engine that starts alone builds anything (ProcessState.h).
    struct ProcessEntry {
        ProcessEntry();
        ~ProcessEntry();
        ProcessEntry(const ProcessEntry&) = delete;
        ProcessEntry& operator=(const ProcessEntry&) = delete;
    };
    ProcessEntry processEntry;

    static Engine* current;
    // Sets `current` and the object registry lookups go to with it.
    static void MakeCurrent(Engine* engine);
    Engine* previous = nullptr;

    ObjectRegistry registry;
    TimeState time;
    Input input;
    ScreenState screen;
    ServiceRegistry services;
    std::unique_ptr<TweenManager> tweens;
    std::unique_ptr<TriggerWorld> triggers;

    std::vector<CachedLookup> cachedLookups;
    std::vector<std::unique_ptr<GameObject>> objects;
    std::vector<Component*> behaviours;  // creation order
    // Beside `behaviours`: which per-frame hooks each one's class overrides (detail::kRuns...),
    // read before the component itself so that passing over one touches a single byte.
    std::vector<uint8_t> behaviourHooks;
    size_t behaviourHoles = 0;  // destroyed entries not compacted away yet
    // Indices into `behaviours` of those with the hook that are not dormant, ascending: one list
    // per pass, since most that run each frame have only one of the two (a scene holds one
    // LateUpdate among a few dozen Updates).
    std::vector<uint32_t> runnableUpdate;
    std::vector<uint32_t> runnableLate;
    bool runnableStale = true;
    bool presentationPaused = false;
    std::vector<ObjectId> pendingStarts;
    std::vector<ObjectId> pendingDestroys;
    std::vector<ObjectId> pendingComponentDestroys;
    std::vector<std::unique_ptr<RoutineEntry>> routines;
    bool routinesStopped = false;  // some entry was stopped since the last sweep
    uint64_t nextRoutineId = 1;
    int constructionDepth = 0;
    std::vector<ObjectId> constructed;

    struct SceneDef {
        std::string name;
        std::function<void(Engine&)> builder;
    };
    std::vector<SceneDef> scenes;
    int activeScene = -1;
    int pendingScene = -1;
    int64_t sceneLoads = 0;
    std::shared_ptr<AsyncOperation> asyncLoad;
    bool quitRequested = false;
    std::function<void()> renderCallback;
};

// Game-side shorthands on the current engine.
inline GameObject* CreateGameObject(std::string name, Transform* parent = nullptr) {
    return Engine::Current().CreateGameObject(std::move(name), parent);
}
inline void Destroy(GameObject* object) {
    Engine::Current().Destroy(object);
}
inline void Destroy(Component* component) {
    Engine::Current().Destroy(component);
}
inline void DontDestroyOnLoad(GameObject* object) {
    Engine::Current().DontDestroyOnLoad(object);
}

}  // namespace eng
