/*
 * Runs the frame loop and owns the objects, routines and scenes it works on. Tick drives the rest:
 * it advances the clocks, runs hooks and routine steps, and only towards its end frees what was
 * marked for destruction and loads scenes. Hooks may create, stop or destroy things in the middle
 * of a pass, so queues hold ids that are looked up again before use, and stopping or destroying
 * first sets a flag. Later sweeps (FlushDestroys, SweepRoutines, SweepComponents) take the entries
 * out, at points where no update or routine pass is walking the lists.
 */
#include "platform/core/Engine.h"

#include <algorithm>
#include <atomic>
#include <functional>

#include "platform/core/MainThreadQueue.h"
#include "platform/core/ProcessState.h"
#include "platform/core/TriggerWorld.h"
#include "platform/core/TweenManager.h"

namespace eng {

Engine* Engine::current = nullptr;

void Engine::MakeCurrent(Engine* engine) {
    current = engine;
    ObjectRegistry::current = engine ? &engine->registry : nullptr;
}

Engine::ProcessEntry::ProcessEntry() {
    ProcessState::EngineBuilt();
}
Engine::ProcessEntry::~ProcessEntry() {
    ProcessState::EngineGone();
}

Engine::Engine() : previous(current), registry(ProcessCounters::engineEpoch.fetch_add(1)) {
    MakeCurrent(this);
#ifdef SUMBALL_DEVELOPMENT_BUILD
    time.isDevelopmentBuild = true;
#endif
    tweens = std::make_unique<TweenManager>();
    triggers = std::make_unique<TriggerWorld>();
}

// OnDisable and OnDestroy hooks may reach the engine through Current(), so this one is made
// current for the teardown even if another was.
Engine::~Engine() {
    Engine* saved = current;
    MakeCurrent(this);
    // Tear every object down with its hooks while the tween and trigger worlds still exist.
    std::vector<ObjectId> roots;
    // DestroyNow reorders `objects`, so the roots are collected before anything is freed. They are
    // kept as ids because a lookup can tell that an object has gone, which a raw pointer cannot.
    for (const auto& o : objects)
        if (!o->transform()->GetParent()) roots.push_back(o->GetId());
    for (ObjectId id : roots)
        if (auto* go = static_cast<GameObject*>(registry.Find(id))) DestroyNow(go);
    // Objects that hooks created during the teardown are still in the list and go here, without
    // passing through DestroyNow.
    objects.clear();
    routines.clear();
    tweens.reset();
    triggers.reset();
    MakeCurrent(saved == this ? previous : saved);
}

Engine& Engine::Current() {
    return *current;
}
Engine* Engine::CurrentOrNull() {
    return current;
}

// ---------------------------------------------------------------------------------------------
// Frame

void Engine::Tick(float realDelta) {
    // Only NaN differs from itself. A bad delta becomes a frame of zero length, which still counts
    // in frameCount and runs the passes.
    if (realDelta < 0 || realDelta != realDelta) realDelta = 0;
    time.unscaledDeltaTime = realDelta;
    // Only the scaled clock is capped. With a maximum of 0.1 and a timeScale of 2, a real delta of
    // 0.5 advances time by 0.2 but unscaledTime by the full 0.5.
    const float capped = std::min(realDelta, time.maximumDeltaTime);
    time.deltaTime = capped * time.timeScale;
    time.time += time.deltaTime;
    time.unscaledTime += realDelta;
    time.realtimeSinceStartup += realDelta;
    ++time.frameCount;

    input.Poll();
    // Answers of worker threads (remote settings, analytics) are handled here, on the main thread.
    MainThreadQueue::Drain();
    RunStarts();
    if (time.timeScale > 0.0f) triggers->Pass();
    RunUpdates(false);
    RunRoutines(false);
    tweens->Update(time.deltaTime, time.unscaledDeltaTime);
    RunUpdates(true);
    if (renderCallback) renderCallback();
    RunRoutines(true);
    FlushDestroys();
    SweepComponents();

    if (asyncLoad && !asyncLoad->isDone) {
        // A background load takes at least two ticks: the first only moves progress to 0.9, and a
        // later one loads the scene once activation is allowed. Until then progress stays at 0.9
        // and the old scene keeps running.
        if (asyncLoad->progress < 0.9f) {
            asyncLoad->progress = 0.9f;
        } else if (asyncLoad->allowSceneActivation) {
            // The member is released before the load, so a LoadSceneAsync made by the scene's
            // builder is kept for the next frame. The local copy keeps this operation alive until
            // it is marked done.
            auto op = asyncLoad;
            asyncLoad.reset();
            DoSceneLoad(op->buildIndex);
            op->progress = 1.0f;
            op->isDone = true;
        }
    }
    if (pendingScene >= 0) DoSceneLoad(pendingScene);
}

void Engine::RunStarts() {
    std::vector<ObjectId> batch;
    batch.swap(pendingStarts);
    for (ObjectId id : batch) {
        auto* c = static_cast<Component*>(registry.Find(id));
        if (!c) continue;
        // Cleared before the checks below: QueueStart ignores a component that still has it set,
        // so one skipped here for being switched off could otherwise never be queued again.
        c->startQueued = false;
        if (c->started || c->IsDestroying() || c->gameObject()->IsDestroying()) continue;
        if (!c->live) continue;  // queued again when it is enabled
        c->started = true;
        c->Start();
    }
}

void Engine::RunUpdates(bool late) {
    // Only components whose class has a frame hook and that are not dormant are on the list, in
    // creation order; a long road keeps most of its items dormant, so the frame costs what is
    // awake. The list is remade after dormancy changes or a compaction; components created
    // since are appended.
    const uint8_t blocked =
        presentationPaused ? detail::kDormant | detail::kPresentation : detail::kDormant;
    if (runnableStale) {
        runnableUpdate.clear();
        runnableLate.clear();
        for (size_t i = 0; i < behaviourHooks.size(); ++i) {
            const uint8_t hooks = behaviourHooks[i];
            if (hooks & blocked) continue;
            if (hooks & detail::kRunsUpdate) runnableUpdate.push_back(static_cast<uint32_t>(i));
            if (hooks & detail::kRunsLateUpdate) runnableLate.push_back(static_cast<uint32_t>(i));
        }
        runnableStale = false;
    }
    // Components created during this pass sit past `n` and wait for their Start next frame.
    const std::vector<uint32_t>& runnable = late ? runnableLate : runnableUpdate;
    const size_t n = runnable.size();
    const uint8_t wanted = late ? detail::kRunsLateUpdate : detail::kRunsUpdate;
    // Walked by index on purpose: a hook that creates a component can make RegisterComponent
    // append to this very vector and move its storage, which would break an iterator.
    // DormancyChanged only sets a flag, so the list is not rebuilt in mid-pass.
    for (size_t k = 0; k < n; ++k) {
        const uint32_t i = runnable[k];
        // Put to sleep or destroyed during this pass: the byte says so at once.
        if ((behaviourHooks[i] & (wanted | blocked)) != wanted) continue;
        Component* c = behaviours[i];
        if (!c || !c->started || !c->live || !c->enabled) continue;
        if (c->IsDestroying() || c->gameObject()->IsDestroying()) continue;
        if (late)
            c->LateUpdate();
        else
            c->Update();
    }
}

// Appends to the awake lists directly, so creating a component does not force a rebuild. The new
// index is the highest, which keeps the lists ascending. Nothing is appended when the lists are
// stale, since the rebuild will pick it up, or when the component is dormant or paused.
void Engine::RegisterComponent(Component* component, uint8_t frameHooks) {
    component->behaviourIndex = behaviours.size();
    behaviours.push_back(component);
    behaviourHooks.push_back(component->dormant ? frameHooks | detail::kDormant : frameHooks);
    const bool skipped = presentationPaused && (frameHooks & detail::kPresentation);
    if (runnableStale || component->dormant || skipped) return;
    const auto index = static_cast<uint32_t>(component->behaviourIndex);
    if (frameHooks & detail::kRunsUpdate) runnableUpdate.push_back(index);
    if (frameHooks & detail::kRunsLateUpdate) runnableLate.push_back(index);
}

void Engine::DormancyChanged() {
    runnableStale = true;
}

void Engine::SetPresentationPaused(bool paused) {
    if (paused == presentationPaused) return;
    presentationPaused = paused;
    runnableStale = true;
    if (tweens) tweens->SetPresentationPaused(paused);
}

// The entry must point back at this component, because behaviourIndex alone may be out of range or
// name another one. The returned pointer goes into a vector, so it holds only until the next
// registration or compaction.
uint8_t* Engine::HooksOf(const Component* component) {
    const size_t i = component->behaviourIndex;
    return i < behaviours.size() && behaviours[i] == component ? &behaviourHooks[i] : nullptr;
}

void Engine::ActivateNewComponent(Component* component) {
    if (constructionDepth > 0) {
        constructed.push_back(component->GetId());
        return;
    }
    component->RefreshActivation(component->gameObject()->IsActiveInHierarchy());
}

void Engine::QueueStart(Component* component) {
    if (component->startQueued) return;
    component->startQueued = true;
    pendingStarts.push_back(component->GetId());
}

// ---------------------------------------------------------------------------------------------
// Objects

GameObject* Engine::CreateGameObject(std::string name, Transform* parent) {
    auto object = std::make_unique<GameObject>(*this, std::move(name));
    GameObject* raw = object.get();
    raw->id = registry.Add(raw);
    // Must equal the object's position in `objects`; DestroyNow relies on it to remove the object
    // without a search.
    raw->engineIndex = objects.size();
    objects.push_back(std::move(object));
    if (parent) raw->transform()->SetParent(parent, false);
    return raw;
}

Engine::CachedLookup& Engine::CachedLookupOf(const void* type) {
    // A handful of types are ever asked for, so a short list beats a hash.
    for (CachedLookup& slot : cachedLookups)
        if (slot.type == type) return slot;
    CachedLookup& slot = cachedLookups.emplace_back();
    slot.type = type;
    return slot;
}

// The first match in list order wins, which need not be the oldest object, since DestroyNow moves
// the last object into a freed place.
GameObject* Engine::Find(const std::string& name) const {
    for (const auto& o : objects)
        if (!o->IsDestroying() && o->IsActiveInHierarchy() && o->GetName() == name) return o.get();
    return nullptr;
}

// Only collects the subtree, parents before their children; setting the `destroying` flag is left
// to the callers. DestroyNow walks the result backwards to free children first.
static void MarkDestroying(GameObject* go, std::vector<GameObject*>& out) {
    out.push_back(go);
    for (Transform* child : go->transform()->Children()) MarkDestroying(child->gameObject(), out);
}

void Engine::Destroy(GameObject* object) {
    if (!object || object->IsDestroying() || registry.Find(object->GetId()) != object) return;
    std::vector<GameObject*> subtree;
    MarkDestroying(object, subtree);
    // Routines stop at once: a doomed object gets no further hooks or routine steps.
    for (GameObject* go : subtree) {
        go->destroying = true;
        for (auto& c : go->components) StopAllRoutines(c.get());
    }
    // Only the top of the subtree is queued, since DestroyNow gathers the children again when the
    // queue is flushed.
    pendingDestroys.push_back(object->GetId());
}

void Engine::Destroy(Component* component) {
    if (!component || component->IsDestroying()) return;
    if (registry.Find(component->GetId()) != component) return;
    StopAllRoutines(component);
    component->destroying = true;
    pendingComponentDestroys.push_back(component->GetId());
}

void Engine::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    // DoSceneLoad looks at the flag on roots only, so keeping a child means keeping its whole
    // tree.
    object->transform()->Root()->gameObject()->dontDestroyOnLoad = true;
}

void Engine::FlushDestroys() {
    // Hooks run in here may queue further destroys, so the loop goes on until both queues stay
    // empty. Each round swaps a queue out first, so that new entries do not disturb the list being
    // walked.
    while (!pendingDestroys.empty() || !pendingComponentDestroys.empty()) {
        std::vector<ObjectId> comps;
        comps.swap(pendingComponentDestroys);
        for (ObjectId id : comps) {
            auto* c = static_cast<Component*>(registry.Find(id));
            if (!c) continue;
            GameObject* owner = c->gameObject();
            if (c->live) {
                c->live = false;
                c->OnDisable();
            }
            // A component that never awoke gets no OnDestroy. The flag is set before the call so
            // that the hook cannot run twice.
            if (c->awoken && !c->destroyedHookRun) {
                c->destroyedHookRun = true;
                c->OnDestroy();
            }
            StopAllRoutines(c);
            // The place is emptied rather than erased, because other components' behaviourIndex
            // and the awake lists are positions in this vector. SweepComponents closes the holes
            // later.
            behaviours[c->behaviourIndex] = nullptr;
            behaviourHooks[c->behaviourIndex] = 0;
            ++behaviourHoles;
            registry.Remove(id);
            auto& list = owner->components;
            list.erase(
                std::remove_if(list.begin(), list.end(),
                               [c](const std::unique_ptr<Component>& p) { return p.get() == c; }),
                list.end());
        }
        std::vector<ObjectId> objs;
        objs.swap(pendingDestroys);
        for (ObjectId id : objs)
            if (auto* go = static_cast<GameObject*>(registry.Find(id))) DestroyNow(go);
    }
}

void Engine::DestroyNow(GameObject* object) {
    std::vector<GameObject*> subtree;
    MarkDestroying(object, subtree);
    for (GameObject* go : subtree) go->destroying = true;
    // For each object, parents first, every component gets OnDisable before the first gets
    // OnDestroy. Nothing in the subtree is freed until all its hooks have run, so a hook can still
    // read its neighbours. The index loops tolerate a hook that adds a component.
    for (GameObject* go : subtree) {
        for (size_t i = 0; i < go->components.size(); ++i) {
            Component* c = go->components[i].get();
            StopAllRoutines(c);
            if (c->live) {
                c->live = false;
                c->OnDisable();
            }
        }
        for (size_t i = 0; i < go->components.size(); ++i) {
            Component* c = go->components[i].get();
            if (c->awoken && !c->destroyedHookRun) {
                c->destroyedHookRun = true;
                c->OnDestroy();
            }
        }
    }
    object->transform()->DetachFromParent();
    // Free leaves first so no transform ever points at a freed parent.
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        GameObject* go = *it;
        for (auto& c : go->components) {
            behaviours[c->behaviourIndex] = nullptr;
            behaviourHooks[c->behaviourIndex] = 0;
            ++behaviourHoles;
            registry.Remove(c->GetId());
        }
        registry.Remove(go->GetId());
        const size_t index = go->engineIndex;
        // Removal by swapping with the last object, so the others keep their places. With 5
        // objects and index 2, the one at 4 moves to 2 and has its engineIndex set to 2; the
        // doomed one, now at 4, is popped and freed with its components.
        if (index != objects.size() - 1) {
            std::swap(objects[index], objects.back());
            objects[index]->engineIndex = index;
        }
        objects.pop_back();
    }
}

void Engine::SweepComponents() {
    // A hole costs the frame loop at most one byte read (its hooks are cleared), a compaction a
    // pass over the whole list and a new awake list: on a road where something is smashed every
    // frame the list is compacted once holes pile up.
    if (behaviourHoles == 0 || (behaviourHoles < 256 && behaviourHoles * 8 < behaviours.size()))
        return;
    // A list of 1000 gets here at 125 holes, and a list of any length at 256. Survivors are moved
    // down in creation order and told their new index; the awake lists still hold old positions,
    // so they are marked stale. This must not run during RunUpdates.
    behaviourHoles = 0;
    size_t w = 0;
    for (size_t r = 0; r < behaviours.size(); ++r) {
        if (!behaviours[r]) continue;
        behaviours[w] = behaviours[r];
        behaviourHooks[w] = behaviourHooks[r];
        behaviours[w]->behaviourIndex = w;
        ++w;
    }
    behaviours.resize(w);
    behaviourHooks.resize(w);
    runnableStale = true;
}

// The count is taken first, so components created by `fn` are not visited. Unlike RunUpdates it
// does not test `started`, so a notification can arrive before Start.
void Engine::ForEachLiveComponent(const std::function<void(Component&)>& fn) {
    const size_t n = behaviours.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = behaviours[i];
        if (!c || !c->live || !c->enabled || c->IsDestroying() || c->gameObject()->IsDestroying())
            continue;
        fn(*c);
    }
}

// ---------------------------------------------------------------------------------------------
// Scenes

void Engine::RegisterScene(int buildIndex, std::string name, std::function<void(Engine&)> builder) {
    if (buildIndex < 0) return;
    if (static_cast<size_t>(buildIndex) >= scenes.size()) scenes.resize(buildIndex + 1);
    scenes[buildIndex] = SceneDef{std::move(name), std::move(builder)};
}

void Engine::LoadScene(int buildIndex) {
    pendingScene = buildIndex;
}

std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(int buildIndex) {
    asyncLoad = std::make_shared<AsyncOperation>();
    asyncLoad->buildIndex = buildIndex;
    return asyncLoad;
}

const std::string& Engine::ActiveSceneName() const {
    static const std::string none;
    if (activeScene < 0 || static_cast<size_t>(activeScene) >= scenes.size()) return none;
    return scenes[activeScene].name;
}

// The request is cleared first, so a LoadScene made by a hook or by the builder survives this
// load. The second flush handles what hooks queued while the old roots went. An index without a
// builder still clears the old scene and becomes the active one, but creates nothing.
void Engine::DoSceneLoad(int buildIndex) {
    pendingScene = -1;
    FlushDestroys();
    std::vector<ObjectId> doomed;
    for (const auto& o : objects)
        if (!o->transform()->GetParent() && !o->dontDestroyOnLoad) doomed.push_back(o->GetId());
    for (ObjectId id : doomed)
        if (auto* go = static_cast<GameObject*>(registry.Find(id))) DestroyNow(go);
    FlushDestroys();
    SweepComponents();
    activeScene = buildIndex;
    ++sceneLoads;
    if (buildIndex >= 0 && static_cast<size_t>(buildIndex) < scenes.size() &&
        scenes[buildIndex].builder) {
        scenes[buildIndex].builder(*this);
    }
}

// ---------------------------------------------------------------------------------------------
// Application notifications

void Engine::SendApplicationPause(bool paused) {
    ForEachLiveComponent([paused](Component& c) { c.OnApplicationPause(paused); });
}

void Engine::SendApplicationFocus(bool focused) {
    ForEachLiveComponent([focused](Component& c) { c.OnApplicationFocus(focused); });
}

void Engine::SendApplicationQuit() {
    ForEachLiveComponent([](Component& c) { c.OnApplicationQuit(); });
}

// ---------------------------------------------------------------------------------------------
// Routines

RoutineHandle Engine::StartRoutine(Component* host, std::unique_ptr<Routine> routine) {
    if (!host || !routine || host->IsDestroying()) return {};
    GameObject* go = host->gameObject();
    if (go->IsDestroying() || !go->IsActiveInHierarchy()) return {};
    auto entry = std::make_unique<RoutineEntry>();
    entry->id = nextRoutineId++;
    entry->host = host->GetId();
    entry->routine = std::move(routine);
    // The entry lives on the heap, so this pointer, also kept in the host's list, stays valid when
    // `routines` grows. It ends only when SweepRoutines erases the entry.
    RoutineEntry* raw = entry.get();
    routines.push_back(std::move(entry));
    host->hostedRoutines.push_back(raw);
    const RoutineHandle handle{raw->id};
    // The first step runs now, as far as the first wait.
    AdvanceRoutine(*raw);
    return handle;
}

bool Engine::AdvanceRoutine(RoutineEntry& entry) {
    // Continue takes the next step at once, so a routine that never waits or ends would hold up
    // the frame. A step may also stop its own routine; its yield is then dropped.
    while (!entry.stopped) {
        Yield y = entry.routine->Step();
        if (entry.stopped) return false;
        switch (y.kind) {
            case Yield::Kind::Continue:
                continue;
            case Yield::Kind::Done:
                entry.stopped = true;
                routinesStopped = true;
                return false;
            default:
                ArmWait(entry, std::move(y));
                return true;
        }
    }
    return false;
}

void Engine::ArmWait(RoutineEntry& entry, Yield wait) {
    // Waits are measured from the clock at this moment. At time 10.0 a wait of 0.5 seconds aims at
    // 10.5; with frames of 0.2 it ends at 10.6, and the extra 0.1 is not carried over. Seconds
    // stands still while timeScale is 0, RealSeconds does not.
    entry.waitFrame = time.frameCount;
    if (wait.kind == Yield::Kind::Seconds) entry.waitTarget = time.time + wait.seconds;
    if (wait.kind == Yield::Kind::RealSeconds) entry.waitTarget = time.unscaledTime + wait.seconds;
    entry.wait = std::move(wait);
}

void Engine::RunRoutines(bool endOfFrame) {
    const size_t n = routines.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineEntry* e = routines[i].get();
        if (e->stopped) continue;
        // Most routines wait for a time, and a frame has two passes: what the clock says comes
        // first. A host switched off or destroyed has stopped its routines already (Destroy,
        // SetActive); the look at the host before a step stays as the guard.
        const bool later = time.frameCount > e->waitFrame;
        bool ready = false;
        switch (e->wait.kind) {
            case Yield::Kind::EndOfFrame:
                // No later frame is needed here: a wait armed during this frame's Update ends in
                // the same Tick.
                ready = endOfFrame;
                break;
            case Yield::Kind::NextFrame:
            case Yield::Kind::Until:
                // Without `later`, a routine started in Update would take its second step in the
                // same frame, because this pass runs right after the updates.
                ready = !endOfFrame && later;
                break;
            case Yield::Kind::Seconds:
                ready = !endOfFrame && later && time.time >= e->waitTarget;
                break;
            case Yield::Kind::RealSeconds:
                ready = !endOfFrame && later && time.unscaledTime >= e->waitTarget;
                break;
            default:
                ready = !endOfFrame;
                break;
        }
        if (!ready) continue;
        auto* host = static_cast<Component*>(registry.Find(e->host));
        if (!host || host->IsDestroying() || host->gameObject()->IsDestroying() ||
            !host->gameObject()->IsActiveInHierarchy()) {
            e->stopped = true;
            routinesStopped = true;
            continue;
        }
        // The condition may read its host, so it is asked only once the host is known to live.
        if (e->wait.kind == Yield::Kind::Until && e->wait.condition && !e->wait.condition())
            continue;
        if (!e->stopped) AdvanceRoutine(*e);
    }
    SweepRoutines();
}

void Engine::SweepRoutines() {
    // Only a frame in which some routine ended or was stopped has entries to take out.
    if (!routinesStopped) return;
    routinesStopped = false;
    // Hosts keep raw pointers to the entries, so these must be taken out before the erase below
    // frees them.
    for (const auto& e : routines) {
        if (!e->stopped) continue;
        // The host may already be gone; then its list went with it.
        if (auto* host = static_cast<Component*>(registry.Find(e->host))) {
            auto& list = host->hostedRoutines;
            list.erase(std::remove(list.begin(), list.end(), static_cast<void*>(e.get())),
                       list.end());
        }
    }
    routines.erase(
        std::remove_if(routines.begin(), routines.end(),
                       [](const std::unique_ptr<RoutineEntry>& e) { return e->stopped; }),
        routines.end());
}

void Engine::StopRoutine(Component* host, RoutineHandle handle) {
    if (!host || !handle) return;
    for (void* p : host->hostedRoutines) {
        auto* e = static_cast<RoutineEntry*>(p);
        if (e->id == handle.id) {
            // Only flagged, not erased, because this routine may be the one whose Step is running
            // right now.
            e->stopped = true;
            routinesStopped = true;
        }
    }
}

void Engine::StopAllRoutines(Component* host) {
    if (!host) return;
    for (void* p : host->hostedRoutines) static_cast<RoutineEntry*>(p)->stopped = true;
    if (!host->hostedRoutines.empty()) routinesStopped = true;
}

// A finished routine answers false both before the sweep, by its flag, and after it, by not being
// found.
bool Engine::IsRoutineRunning(RoutineHandle handle) const {
    for (const auto& e : routines)
        if (e->id == handle.id) return !e->stopped;
    return false;
}

size_t Engine::RunningRoutineCount() const {
    size_t n = 0;
    for (const auto& e : routines)
        if (!e->stopped) ++n;
    return n;
}

}  // namespace eng
