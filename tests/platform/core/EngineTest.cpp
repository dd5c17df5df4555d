/*
 * Drives an engine frame by frame and checks what game code can observe: hook order, deferred
 * destruction, handles, routines, service lookup, time and scene loading. Many tests attach Probe
 * components that write "name:Hook" entries to the journal, call Step to run frames, and compare
 * the journal. Where a test clears it after a first Step, that frame is there to get Awake,
 * OnEnable and Start out of the way. Timing rules are often pinned from both sides, once before
 * the frame runs and once after.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "SceneFixture.h"
#include "platform/core/Engine.h"

namespace eng::test {
namespace {

using Journal = std::vector<std::string>;

int CountOf(const Journal& j, const std::string& entry) {
    return static_cast<int>(std::count(j.begin(), j.end(), entry));
}

// A missing entry gives the journal's size, which sorts after every real index. An order check on
// two entries therefore also needs to know that the later one is present.
size_t IndexOf(const Journal& j, const std::string& entry) {
    return static_cast<size_t>(std::find(j.begin(), j.end(), entry) - j.begin());
}

class EngineHooks : public SceneFixture {};

// Awake and OnEnable run inside AddComponent, so the caller gets a component that is already set
// up. Start waits for the first frame, just ahead of that component's first Update.
TEST_F(EngineHooks, AwakeAndOnEnableBeforeAddReturnsStartBeforeFirstUpdate) {
    Journal& j = journal;
    GameObject* go = engine.CreateGameObject("A");
    go->AddComponent<Probe>(&j, "a");
    EXPECT_EQ(j, (Journal{"a:Awake", "a:OnEnable"}));
    Step();
    EXPECT_EQ(j, (Journal{"a:Awake", "a:OnEnable", "a:Start", "a:Update", "a:LateUpdate"}));
}

// Hooks are held back until the builder returns, so an Awake can rely on the children and
// components the builder adds after it. They then run object by object, parent first, with each
// Awake followed directly by its OnEnable.
TEST_F(EngineHooks, PrefabAwakesAfterTheWholeCopyIsBuilt) {
    Journal& j = journal;
    Prefab prefab("P", [&j](GameObject& root) {
        root.AddComponent<Probe>(&j, "first");
        j.push_back("built-first");
        GameObject* child = CreateGameObject("child", root.transform());
        child->AddComponent<Probe>(&j, "child");
        j.push_back("built-child");
    });
    prefab.Instantiate();
    EXPECT_EQ(j, (Journal{"built-first", "built-child", "first:Awake", "first:OnEnable",
                          "child:Awake", "child:OnEnable"}));
}

TEST_F(EngineHooks, SpawnedDuringUpdateActsNextFrameAndNoSiblingIsSkipped) {
    Journal& j = journal;
    GameObject* a = engine.CreateGameObject("A");
    Probe* pa = a->AddComponent<Probe>(&j, "a");
    GameObject* b = engine.CreateGameObject("B");
    b->AddComponent<Probe>(&j, "b");
    GameObject* c = engine.CreateGameObject("C");
    c->AddComponent<Probe>(&j, "c");
    Step();
    j.clear();
    bool spawned = false;
    // Runs while the engine is walking its components, which is when adding and removing could
    // upset the walk. The flag limits it to one frame, so later steps do not spawn again.
    pa->onUpdate = [&] {
        if (spawned) return;
        spawned = true;
        // Spawning and destroying during Update must not skip or repeat anyone.
        CreateGameObject("S")->AddComponent<Probe>(&j, "s");
        // A updates before B, so B is doomed before its turn comes in this same frame.
        Destroy(b);
    };
    Step();
    EXPECT_EQ(CountOf(j, "a:Update"), 1);
    EXPECT_EQ(CountOf(j, "b:Update"), 0) << "a doomed object gets no further hooks";
    EXPECT_EQ(CountOf(j, "c:Update"), 1);
    EXPECT_EQ(CountOf(j, "s:Update"), 0) << "no Update in the spawn frame";
    EXPECT_EQ(CountOf(j, "b:OnDestroy"), 1);
    // Both entries exist, as the count above shows for OnDestroy, so this compares real positions.
    EXPECT_LT(IndexOf(j, "b:OnDisable"), IndexOf(j, "b:OnDestroy"));
    j.clear();
    Step();
    EXPECT_EQ(CountOf(j, "s:Start"), 1);
    EXPECT_EQ(CountOf(j, "s:Update"), 1);
    EXPECT_EQ(CountOf(j, "b:OnDestroy"), 0) << "OnDestroy runs once";
}

// Destroy only marks the object; it is freed when the frame ends. The child is never named in the
// call and goes because its parent does.
TEST_F(EngineHooks, DestroyIsDeferredToTheEndOfTheFrameAndTakesChildren) {
    Journal& j = journal;
    GameObject* parent = engine.CreateGameObject("parent");
    GameObject* child = engine.CreateGameObject("child", parent->transform());
    child->AddComponent<Probe>(&j, "child");
    Ref<GameObject> childRef(child);
    Destroy(parent);
    EXPECT_TRUE(childRef) << "still usable until the end of the frame";
    EXPECT_EQ(child->GetName(), "child");
    Step();
    EXPECT_FALSE(childRef);
    EXPECT_EQ(CountOf(j, "child:OnDestroy"), 1);
}

// Switching a parent changes what its children do without touching their own flags. The hooks fire
// inside SetActive, not in the next frame, so the journal is compared before any Step.
TEST_F(EngineHooks, SetActiveFalseDisablesHierarchyAndActiveAgainReenables) {
    Journal& j = journal;
    GameObject* parent = engine.CreateGameObject("parent");
    GameObject* child = engine.CreateGameObject("child", parent->transform());
    child->AddComponent<Probe>(&j, "child");
    Step();
    j.clear();
    parent->SetActive(false);
    EXPECT_EQ(j, (Journal{"child:OnDisable"}));
    EXPECT_FALSE(child->IsActiveInHierarchy());
    Step();
    EXPECT_EQ(CountOf(j, "child:Update"), 0);
    parent->SetActive(true);
    EXPECT_EQ(j.back(), "child:OnEnable");
    EXPECT_EQ(CountOf(j, "child:Awake"), 0) << "Awake ran once already";
}

// AddComponent on an inactive object runs no hooks at all. Awake is owed until the first
// activation and then comes right before OnEnable.
TEST_F(EngineHooks, InactiveObjectAwakesOnlyWhenFirstActivated) {
    Journal& j = journal;
    GameObject* go = engine.CreateGameObject("go");
    go->SetActive(false);
    go->AddComponent<Probe>(&j, "p");
    EXPECT_TRUE(j.empty());
    go->SetActive(true);
    EXPECT_EQ(j, (Journal{"p:Awake", "p:OnEnable"}));
}

// One pause call with true or false arrives as two different entries, Pause and Resume. The
// component on the inactive object gets none of the three, although it was awake before it was
// switched off.
TEST_F(EngineHooks, ApplicationNotificationsReachLiveComponents) {
    Journal& j = journal;
    engine.CreateGameObject("on")->AddComponent<Probe>(&j, "on");
    GameObject* off = engine.CreateGameObject("off");
    off->AddComponent<Probe>(&j, "off");
    off->SetActive(false);
    j.clear();
    engine.SendApplicationPause(true);
    engine.SendApplicationPause(false);
    engine.SendApplicationQuit();
    EXPECT_EQ(j, (Journal{"on:Pause", "on:Resume", "on:Quit"}));
}

class EngineHandles : public SceneFixture {};

// A handle must go on reading null after its target dies, even when a new object lands in the same
// slot; otherwise old references would quietly point at strangers.
TEST_F(EngineHandles, HandleReadsNullAfterDestroyAndAfterSlotReuse) {
    GameObject* a = engine.CreateGameObject("a");
    Ref<GameObject> ref(a);
    Probe* probe = a->AddComponent<Probe>(nullptr, "p");
    Ref<Probe> probeRef(probe);
    Destroy(a);
    Step();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(probeRef);
    // New objects may take the freed slots: the old handles must stay dead.
    for (int i = 0; i < 8; ++i) engine.CreateGameObject("filler");
    EXPECT_EQ(ref.Get(), nullptr);
    EXPECT_EQ(probeRef.Get(), nullptr);
}

// The handle belongs to the first engine. It reads null while the second one is alive and works
// again once that one is gone, so the object itself was never affected.
TEST_F(EngineHandles, HandleFromAnotherEngineReadsNull) {
    Ref<GameObject> ref(engine.CreateGameObject("a"));
    {
        Engine other;
        EXPECT_EQ(ref.Get(), nullptr);
    }
    EXPECT_NE(ref.Get(), nullptr);
}

class EngineRoutines : public SceneFixture {
protected:
    // Creates the host on first use and then returns the same component, so a test can start a
    // routine and later switch off or destroy its host through repeated calls.
    Component* Host() {
        if (!host) host = engine.CreateGameObject("host")->AddComponent<Probe>(nullptr, "host");
        return host;
    }
    Component* host = nullptr;
};

TEST_F(EngineRoutines, FirstStepRunsAtOnceThenWaitsInOrder) {
    Journal& j = journal;
    Host()->StartRoutine(Routines::Sequence()
                             .Do([&] { j.push_back("a"); })
                             .WaitFrame()
                             .Do([&] { j.push_back("b"); })
                             .WaitSeconds(0.5)
                             .Do([&] { j.push_back("c"); }));
    // The first Do ran inside StartRoutine, before any frame.
    EXPECT_EQ(j, (Journal{"a"}));
    Step();
    EXPECT_EQ(j, (Journal{"a", "b"}));
    // A default step is about a sixtieth of a second, so 29 of them fall just short of the 0.5
    // second wait. The two steps after that carry it past the end with a frame to spare.
    Step(29);
    EXPECT_EQ(j.size(), 2u);
    Step(2);
    EXPECT_EQ(j, (Journal{"a", "b", "c"}));
}

// One kind of wait, and whether it is expected to end while the time scale is 0.
struct WaitCase {
    const char* name;
    Yield wait;
    bool completesAtTimeScaleZero;
};

class RoutineWaitsAtZeroTimeScale : public SceneFixture,
                                    public ::testing::WithParamInterface<WaitCase> {};

TEST_P(RoutineWaitsAtZeroTimeScale, ScaledWaitsStallRealWaitsComplete) {
    const WaitCase& c = GetParam();
    SCOPED_TRACE(c.name);
    Component* h = engine.CreateGameObject("h")->AddComponent<Probe>(nullptr, "h");
    bool done = false;
    Time::SetTimeScale(0.0f);
    // A new time scale counts from the next frame, so this step puts the zero in force before the
    // routine starts waiting.
    Step();
    h->StartRoutine(Routines::Sequence().Wait(c.wait).Do([&] { done = true; }));
    // About two seconds of frames, twice the longest wait in the table, so a wait still pending
    // here is stalled and not merely slow.
    Step(120);
    EXPECT_EQ(done, c.completesAtTimeScaleZero);
    Time::SetTimeScale(1.0f);
    // The stalled wait was not lost: it finishes once scaled time moves again.
    Step(120);
    EXPECT_TRUE(done);
}

INSTANTIATE_TEST_SUITE_P(Waits, RoutineWaitsAtZeroTimeScale,
                         ::testing::Values(WaitCase{"scaled", Yield::Seconds(1.0), false},
                                           WaitCase{"real", Yield::RealSeconds(1.0), true},
                                           WaitCase{"frame", Yield::NextFrame(), true}));

// Deactivation ends a routine, it does not pause it. Both stretches of 30 frames are longer than
// the 0.1 second wait, so a routine that survived or resumed would have set the flag.
TEST_F(EngineRoutines, SwitchingTheHostOffStopsRoutinesForGood) {
    bool ran = false;
    Host()->StartRoutine(Routines::Sequence().WaitSeconds(0.1).Do([&] { ran = true; }));
    Host()->gameObject()->SetActive(false);
    Step(30);
    Host()->gameObject()->SetActive(true);
    Step(30);
    EXPECT_FALSE(ran);
    EXPECT_EQ(engine.RunningRoutineCount(), 0u);
}

// The first Do normally runs inside StartRoutine; on an inactive host even that is skipped, and
// the handle returned is empty.
TEST_F(EngineRoutines, StartingOnASwitchedOffHostDoesNothing) {
    Host()->gameObject()->SetActive(false);
    bool ran = false;
    RoutineHandle h = Host()->StartRoutine(Routines::Sequence().Do([&] { ran = true; }));
    EXPECT_FALSE(h);
    EXPECT_FALSE(ran);
}

// The wait would end in the very next frame, the same one that frees the host. The routine must
// therefore stop because its host is doomed, not because it is already gone.
TEST_F(EngineRoutines, DestroyedHostStopsItsRoutinesWithoutCallbacks) {
    bool ran = false;
    Host()->StartRoutine(Routines::Sequence().WaitFrame().Do([&] { ran = true; }));
    Destroy(Host()->gameObject());
    Step(3);
    EXPECT_FALSE(ran);
}

TEST_F(EngineRoutines, StopRoutineBeforeTheWaitEndsPreventsTheRest) {
    bool ran = false;
    RoutineHandle h =
        Host()->StartRoutine(Routines::Sequence().WaitSeconds(0.2).Do([&] { ran = true; }));
    EXPECT_TRUE(engine.IsRoutineRunning(h));
    // Five frames are well short of 0.2 seconds, so the stop lands in the middle of the wait.
    Step(5);
    Host()->StopRoutine(h);
    Step(30);
    EXPECT_FALSE(ran);
    EXPECT_FALSE(engine.IsRoutineRunning(h));
}

// Started during Update, the routine resumes once LateUpdate is done but before the frame ends, so
// all three entries come from a single Step.
TEST_F(EngineRoutines, EndOfFrameWaitRunsAfterLateUpdateOfTheSameFrame) {
    Journal& j = journal;
    GameObject* go = engine.CreateGameObject("p");
    Probe* p = go->AddComponent<Probe>(&j, "p");
    Step();
    j.clear();
    p->onUpdate = [&] {
        p->onUpdate = nullptr;
        p->StartRoutine(Routines::Sequence().WaitEndOfFrame().Do([&] { j.push_back("eof"); }));
    };
    Step();
    EXPECT_EQ(j, (Journal{"p:Update", "p:LateUpdate", "eof"}));
}

TEST_F(EngineRoutines, UntilIsCheckedInLaterFrames) {
    int frames = 0;
    bool flag = false;
    bool done = false;
    Host()->StartRoutine(Routines::Sequence()
                             .WaitUntil([&] {
                                 ++frames;
                                 return flag;
                             })
                             .Do([&] { done = true; }));
    Step(3);
    EXPECT_FALSE(done);
    flag = true;
    Step();
    EXPECT_TRUE(done);
    // Three frames with the flag down and one with it up. A check inside StartRoutine would have
    // made it five.
    EXPECT_EQ(frames, 4);
}

// The registry remembers where it last found each type: after entries move (a Remove before
// them) or change (a Set over them) every answer must still be the current one.
template <int N>
struct Service {
    // The number makes each instantiation a type of its own, and the registry looks services up by
    // type.
    int value = N;
};

TEST(ServiceRegistryLookup, AnswersFollowSetsAndRemoves) {
    ServiceRegistry registry;
    auto a = std::make_shared<Service<1>>();
    auto b = std::make_shared<Service<2>>();
    auto c = std::make_shared<Service<3>>();
    registry.Set(a);
    registry.Set(b);
    registry.Set(c);
    for (int round = 0; round < 2; ++round) {  // the second round is answered from the hints
        EXPECT_EQ(registry.Get<Service<1>>(), a.get());
        EXPECT_EQ(registry.Get<Service<2>>(), b.get());
        EXPECT_EQ(registry.Get<Service<3>>(), c.get());
    }
    registry.Remove<Service<1>>();  // the others move up one place
    EXPECT_EQ(registry.Get<Service<1>>(), nullptr);
    EXPECT_EQ(registry.Get<Service<2>>(), b.get());
    EXPECT_EQ(registry.Get<Service<3>>(), c.get());
    auto b2 = std::make_shared<Service<2>>();
    // Replaces the entry for this type, so the lookup must return the new object and not the
    // pointer it gave before.
    registry.Set(b2);
    registry.Set(a);  // back at the end
    EXPECT_EQ(registry.Get<Service<2>>(), b2.get());
    EXPECT_EQ(registry.Get<Service<1>>(), a.get());
    // With both entries ahead of it removed, Service<1> moves from last place to first, so the
    // place remembered for it a moment ago is stale.
    registry.Remove<Service<2>>();
    registry.Remove<Service<3>>();
    EXPECT_EQ(registry.Get<Service<3>>(), nullptr);
    EXPECT_EQ(registry.Get<Service<1>>(), a.get());
}

class EngineTime : public SceneFixture {};

TEST_F(EngineTime, DeltaIsCappedScaledAndScaleChangesCountFromNextFrame) {
    // A one second frame: scaled time is capped at a third of a second so that a hitch does not
    // make game logic leap, while unscaled time reports the full second.
    Step(1, 1.0f);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 1.0f);
    Time::SetTimeScale(0.5f);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 1.0f / 3.0f) << "this frame keeps its delta";
    Step(1, 0.1f);
    // 0.1 seconds at scale 0.5, below the cap.
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.05f);
    Time::SetTimeScale(-2.0f);
    EXPECT_FLOAT_EQ(Time::TimeScale(), 0.5f) << "negative scales are ignored";
}

// Time scale 0 freezes the clock, not the frame loop: Update still runs each frame and must cope
// with a delta of 0. The scale is set before the first frame, so scaled time never leaves 0.
TEST_F(EngineTime, ZeroTimeScaleStillRunsUpdatesWithZeroDelta) {
    Journal& j = journal;
    engine.CreateGameObject("p")->AddComponent<Probe>(&j, "p");
    Time::SetTimeScale(0.0f);
    Step(2);
    EXPECT_EQ(CountOf(j, "p:Update"), 2);
    EXPECT_EQ(Time::DeltaTime(), 0.0f);
    EXPECT_EQ(Time::TimeSinceStart(), 0.0f);
    EXPECT_GT(Time::UnscaledTimeSinceStart(), 0.0f);
}

class EngineScenes : public SceneFixture {};

TEST_F(EngineScenes, LoadSceneRebuildsAtTheEndOfTheFrameAndKeepsSurvivors) {
    Journal& j = journal;
    int builds = 0;
    // The builder runs once per load, and the count goes into the probe's name, so the journal can
    // tell the first copy of the level from the second.
    engine.RegisterScene(1, "Game", [&](Engine& e) {
        ++builds;
        e.CreateGameObject("level")->AddComponent<Probe>(&j, "level" + std::to_string(builds));
    });
    engine.LoadScene(1);
    Step();
    GameObject* keeper = engine.CreateGameObject("keeper");
    keeper->AddComponent<Probe>(&j, "keeper");
    // Takes the keeper out of the coming scene change, which destroys the old level.
    engine.DontDestroyOnLoad(keeper);
    Ref<GameObject> level(engine.Find("level"));
    ASSERT_TRUE(level);
    engine.LoadScene(1);
    EXPECT_TRUE(level) << "nothing happens before the end of the frame";
    Step();
    EXPECT_FALSE(level);
    EXPECT_TRUE(Ref<GameObject>(keeper));
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(CountOf(j, "level1:OnDestroy"), 1);
    EXPECT_EQ(CountOf(j, "keeper:OnDestroy"), 0);
    EXPECT_EQ(engine.ActiveSceneName(), "Game");
}

TEST_F(EngineScenes, BackgroundLoadHoldsActivationAtNinetyPercent) {
    int builds = 0;
    engine.RegisterScene(1, "Game", [&](Engine&) { ++builds; });
    auto op = engine.LoadSceneAsync(1);
    // Must be set before the first Step, or a frame could activate the scene.
    op->allowSceneActivation = false;
    // However many frames pass, a held load stays at 0.9 and its builder is not called; the first
    // frame after the release does both the build and the finish.
    Step(10);
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    EXPECT_FALSE(op->isDone);
    EXPECT_EQ(builds, 0);
    op->allowSceneActivation = true;
    Step();
    EXPECT_TRUE(op->isDone);
    EXPECT_FLOAT_EQ(op->progress, 1.0f);
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(engine.ActiveSceneIndex(), 1);
}

}  // namespace
}  // namespace eng::test
